#pragma once

#include "AppRoot.h"
#include "CharacterTabModel.h"
#include "ClassPickerModel.h"
#include "FriendsTabModel.h"
#include "GuildTabModel.h"
#include "MainScreenModel.h"
#include "SetupScreenModel.h"
#include "TradeFormModel.h"

#include <QObject>
#include <QPointer>

#include <chrono>

class Clock;

// The window without its QML: the view models that the window would show, made when their
// screen or tab is entered and discarded (deleteLater, as a Loader does) when it is left, each
// started the way its view starts it.
class Screens : public QObject
{
    Q_OBJECT

public:
    Screens(AppRoot &root, Clock &clock, std::chrono::milliseconds requestLimit);
    ~Screens() override;

    AppRoot &root() const { return m_root; }

    // Null while not shown.
    SetupScreenModel *setup() const { return m_setup; }
    ClassPickerModel *picker() const { return m_picker; }
    MainScreenModel *main() const { return m_main; }
    TradeFormModel *trade() const { return m_trade; }
    CharacterTabModel *character() const { return m_character; }
    FriendsTabModel *friends() const { return m_friends; }
    GuildTabModel *guild() const { return m_guild; }

    // Every model on show, for checks that look at all of them.
    QList<QObject *> shown() const;

private:
    void showScreen();
    void showTab();
    void discardTab();

    AppRoot &m_root;
    Clock &m_clock;
    std::chrono::milliseconds m_requestLimit;
    QPointer<SetupScreenModel> m_setup;
    QPointer<ClassPickerModel> m_picker;
    QPointer<MainScreenModel> m_main;
    QPointer<TradeFormModel> m_trade;
    QPointer<CharacterTabModel> m_character;
    QPointer<FriendsTabModel> m_friends;
    QPointer<GuildTabModel> m_guild;
};
