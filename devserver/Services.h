#pragma once

class AccountData;
class AccountService;
class Chaos;
class FriendService;
class GuildService;
class HeroService;
class RewardService;
class World;

// The rule classes, handed to the route tables together.
struct Services {
    World &world;
    AccountService &accounts;
    AccountData &accountData;
    HeroService &hero;
    RewardService &rewards;
    FriendService &friends;
    GuildService &guilds;
    Chaos &chaos;
};
