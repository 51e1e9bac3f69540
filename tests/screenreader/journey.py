#!/usr/bin/python3
"""A blind player's first game, played by keyboard while Orca listens.

  journey.py PROGRAM DEVSERVER

Runs inside a private X display with a window manager and a private session bus (see
CMakeLists.txt). Starts the accessibility bus, the development server, Orca (orca-logged) and
the program, then plays from the setup screen to the main screen by keyboard alone, as the keys
arrive at the focused window, and checks each step by what Orca spoke: the lines "SPEECH OUTPUT"
of its log. Every wait ends as soon as Orca has said what it waits for. At the end it prints
everything Orca said. SCREENREADER_RECORD=1 plays on where a step fails (Space where Enter
did nothing) and reports the failures only at the end, to record what a program says;
SCREENREADER_LOG=FILE keeps Orca's whole log."""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

PROGRAM, DEVSERVER = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = os.environ.get("SCREENREADER_RECORD") == "1"
# Generous for a loaded machine; a step that works is over in well under a second.
STEP_TIMEOUT = 15


class JourneyError(Exception):
    pass


class Speech:
    """What Orca has said so far, read from its log as it grows."""

    # The text in quotes, then the voice: a name and the voice's settings.
    LINE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\s*(?:\{.*\})?$")

    def __init__(self, path):
        self.path = path
        self.lines = []
        self.heard = 0  # lines already taken by a wait
        self._offset = 0
        self._partial = ""

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self._offset)
                data = log.read()
                self._offset = log.tell()
        except FileNotFoundError:
            return
        lines = (self._partial + data).split("\n")
        self._partial = lines.pop()
        for line in lines:
            match = self.LINE.search(line)
            if match:
                self.lines.append(match.group(1))

    def wait_for(self, pattern, what, timeout=STEP_TIMEOUT, since=None):
        """The first line after those already heard (or from line `since` on) that matches;
        later waits start after it."""
        regex = re.compile(pattern)
        end = time.monotonic() + timeout
        while True:
            self.read()
            for index in range(self.heard if since is None else since, len(self.lines)):
                if regex.search(self.lines[index]):
                    self.heard = index + 1
                    return self.lines[index]
            if time.monotonic() > end:
                start = self.heard if since is None else since
                raise JourneyError(f"Orca did not say {what} (/{pattern}/); it said since: "
                                   f"{self.lines[start:]}")
            time.sleep(0.05)


def find_in_program(test, showing_only=False):
    """The first value other than None that `test(place, node, states)` gives for a node of
    the program, read afresh from the accessibility tree (`place`: the path of child indexes
    from the application). With `showing_only`, hidden branches are passed over. A node that
    goes away while it is read is passed over too."""
    desktop = Atspi.get_desktop(0)
    Atspi.Accessible.clear_cache(desktop)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is None or "vantorel" not in (app.get_name() or "").lower():
            continue
        Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
        stack = [((), app)]
        while stack:
            place, node = stack.pop()
            try:
                states = node.get_state_set()
                if showing_only and place and not states.contains(Atspi.StateType.SHOWING):
                    continue
                found = test(place, node, states)
                if found is not None:
                    return found
                stack.extend((place + (i,), node.get_child_at_index(i))
                             for i in range(node.get_child_count()))
            except Exception:  # a node that went away while it was read
                continue
    return None


def focused_field_text():
    """The text of the text field that has the focus, read from the accessibility tree."""
    def text(_, node, states):
        if states.contains(Atspi.StateType.FOCUSED) \
                and node.get_role_name() in ("text", "spin button"):
            return Atspi.Text.get_text(node, 0, -1)
        return None
    return find_in_program(text)


def focused_node():
    """The focused node of the program as (place in the tree, name, role), read from the
    accessibility tree; hidden branches are passed over."""
    def focused(place, node, states):
        if states.contains(Atspi.StateType.FOCUSED):
            return place, node.get_name() or "", node.get_role_name()
        return None
    return find_in_program(focused, showing_only=True)


def shown_amount(kind):
    """The balance on the essence card of `kind`, or None while it shows none."""
    regex = re.compile(rf"^{kind}: (\d+)$")
    def amount(_, node, __):
        match = regex.match(node.get_name() or "")
        return int(match.group(1)) if match else None
    return find_in_program(amount)


def shown_node(pattern):
    """Whether the program shows a node whose name matches, read from the accessibility tree."""
    regex = re.compile(pattern)
    def shown(_, node, states):
        if states.contains(Atspi.StateType.SHOWING) and regex.search(node.get_name() or ""):
            return True
        return None
    return find_in_program(shown) is True


def wait_until_shown(pattern, what, timeout=60):
    """Waits until the program shows a node whose name matches (a reward that arrives)."""
    end = time.monotonic() + timeout
    while not shown_node(pattern):
        if time.monotonic() > end:
            raise JourneyError(f"the program never showed {what}")
        time.sleep(0.5)


def type_into_focused_field(text):
    """Replaces the focused field's text, and waits until the field holds it: the keys reach
    the program only after Orca has seen them."""
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
    end = time.monotonic() + STEP_TIMEOUT
    while focused_field_text() != text:
        if time.monotonic() > end:
            raise JourneyError(f"the focused field never held {text!r}: {focused_field_text()!r}")
        time.sleep(0.05)


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Journey:
    def __init__(self, work):
        self.work = work
        self.processes = []
        self.failures = []
        self.speech = Speech(os.path.join(work, "orca.log"))
        self.steps = []
        # What Orca did not say though the program showed it (reported, not failed).
        self.dropped = []
        # Whether the last Tab step reached its control: an Enter that follows a failed one
        # (in record mode) would press whatever has the focus, "Abmelden" say.
        self.reached = True

    def start(self, command, name, env=None, **kwargs):
        out = open(os.path.join(self.work, name + ".out"), "w")
        process = subprocess.Popen(command, stdout=kwargs.pop("stdout", out), stderr=out,
                                   env=env, **kwargs)
        self.processes.append(process)
        return process

    def stop_all(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def accessibility_bus(self):
        self.start(["/usr/libexec/at-spi-bus-launcher"], "at-spi-bus-launcher")
        for _ in range(100):
            if subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                               "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                              capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        raise JourneyError("the accessibility bus did not start")

    def devserver(self):
        server = self.start([DEVSERVER, "--port", "0", "--seed", "7"], "devserver",
                            stdout=subprocess.PIPE, text=True)
        line = server.stdout.readline()
        match = re.search(r"(http://\S+)", line)
        if not match:
            raise JourneyError(f"the development server did not start: {line!r}")
        return match.group(1)

    def orca(self):
        self.start([sys.executable, os.path.join(HERE, "orca-logged"), self.speech.path],
                   "orca")
        # Orca is listening once it has loaded the desktop's applications.
        end = time.monotonic() + 30
        while time.monotonic() < end:
            try:
                with open(self.speech.path, encoding="utf-8", errors="replace") as log:
                    if "ORCA: Startup complete" in log.read():
                        return
            except FileNotFoundError:
                pass
            time.sleep(0.1)
        raise JourneyError("Orca did not start")

    def program(self):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        process = self.start([PROGRAM], "program", env=env)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                str(process.pid), "--name", "^Vantorel$"],
                               capture_output=True, text=True, timeout=30)
        window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)

    def step(self, name, action, pattern, what, fallback=None, tolerated=False):
        """Does `action`, then waits for Orca to say `pattern`. In record mode a failed step
        is noted, `fallback` is tried, and the journey goes on."""
        self.speech.read()
        first = len(self.speech.lines)
        action()
        try:
            said = self.speech.wait_for(pattern, what, timeout=5 if RECORD else STEP_TIMEOUT,
                                        since=first)
        except JourneyError as error:
            if tolerated and fallback:
                fallback()
                if self.dropped:
                    self.speech.read()
                    self.steps.append((name, self.speech.lines[first:]))
                    return None
            if not RECORD:
                raise
            self.failures.append(f"{name}: {error}")
            said = None
            if fallback and not tolerated:
                fallback()
                try:
                    said = self.speech.wait_for(pattern, what, timeout=5, since=first)
                except JourneyError:
                    pass
        self.speech.read()
        self.steps.append((name, self.speech.lines[first:self.speech.heard]))
        return said

    def tab_to(self, pattern, what, limit=12, back=False):
        """Tab (Shift+Tab when `back`) until the focus is on a control whose name and role
        ("Anlegen push button", "Kiran list item") match, each one announced by Orca. The
        focus is read from the accessibility tree: Orca names a list's entry without a role."""
        self.reached = False
        for _ in range(limit):
            before = focused_node()
            key("shift+Tab" if back else "Tab")
            end = time.monotonic() + STEP_TIMEOUT
            now = focused_node()
            while now == before or now is None:
                if time.monotonic() > end:
                    raise JourneyError(f"Tab moved the focus nowhere on the way to {what}")
                time.sleep(0.05)
                now = focused_node()
            _, name, role = now
            if name:
                self.speech.wait_for(re.escape(name[:40]), f"the focus {name!r} announced")
            if re.search(pattern, f"{name} {role}"):
                self.reached = True
                return f"{name} {role}"
        raise JourneyError(f"Tab never reached {what}")

    def press(self, name, pattern, what, keys="Return"):
        """Enter (or `keys`) on the control the last Tab step reached, then what Orca says."""
        if not self.reached:
            self.failures.append(f"{name}: skipped, its control was not reached")
            self.steps.append((name, []))
            return None
        if pattern is None:
            # A key whose effect the next step checks: Orca says nothing of a toggle's new
            # name while it is the focus.
            key(*keys.split())
            time.sleep(0.5)
            self.speech.read()
            self.steps.append((name, []))
            return None
        return self.step(name, lambda: key(*keys.split()), pattern, what)

    def tab_step(self, name, pattern, what, limit=12, back=False):
        """A step that Tabs to a control and records what Orca said on the way."""
        def go():
            try:
                self.tab_to(pattern, what, limit, back)
            except JourneyError:
                if not RECORD:
                    raise
        return self.step(name, go, pattern, what)

    def then(self, name, pattern, what):
        """A step without a key: what Orca says next, after what the last step waited for
        (a description that follows the focus, or comes when the content has loaded)."""
        since = self.speech.heard
        try:
            said = self.speech.wait_for(pattern, what, timeout=5 if RECORD else STEP_TIMEOUT,
                                        since=since)
        except JourneyError as error:
            if not RECORD:
                raise
            self.failures.append(f"{name}: {error}")
            said = None
        self.speech.read()
        self.steps.append((name, self.speech.lines[since:self.speech.heard]))
        return said

    def quiet(self, seconds=1.5):
        """Lets Orca finish what it says after a step (a description that follows later)."""
        time.sleep(seconds)
        self.speech.read()
        self.speech.heard = len(self.speech.lines)

    def play(self):
        self.accessibility_bus()
        address = self.devserver()
        self.orca()
        unreachable = f"http://127.0.0.1:{closed_port()}"
        speech = self.speech

        self.step("start", self.program, r"Server-Adresse", "the address field at start")

        def check_unreachable():
            type_into_focused_field(unreachable)
            key("Return")
        self.step("unreachable server", check_unreachable, r"Server nicht erreichbar",
                  "the unreachable server's error")

        def check_devserver():
            type_into_focused_field(address)
            key("Return")
        self.step("Weiter", check_devserver, r"Datenschutz", "the account step's first control")

        self.step("to the consent box", lambda: self.tab_to(r"einverstanden", "the consent box"),
                  r"einverstanden", "the consent box")
        self.step("Space on the consent box", lambda: key("space"), r"\bchecked\b",
                  "the consent box checked")

        def fill_riot_id():
            key("Tab")
            speech.wait_for(r"Riot-ID", "the Riot ID field")
            type_into_focused_field("Zuhoerer#EUW")
        self.step("Riot ID", lambda: (fill_riot_id(),
                                      self.tab_to(r"Verbinden", "the link button")),
                  r"Verbinden", "the link button")
        # A program that leaves the focus nowhere is given it by Tab, to play on.
        self.step("Enter on Verbinden", lambda: key("Return"), r"Wächter push button",
                  "the class picker's first card", fallback=lambda: (key("space"), key("Tab")))

        # A card that is chosen enables the confirm button, which Orca then names without
        # "grayed".
        def choose_card():
            key("Return")
            self.tab_to(r"Klasse bestätigen", "the confirm button", limit=20)
        said = self.step("Enter on a class card, Tab to Klasse bestätigen", choose_card,
                         r"Klasse bestätigen push button", "the confirm button")
        if said and "grayed" in said:
            self.failures.append(f"Enter on a class card chose nothing: {said!r}")
        self.step("Enter on Klasse bestätigen", lambda: key("Return"),
                  r"Jetzt synchronisieren push button", "the main screen's first control",
                  fallback=lambda: (key("space"), key("Tab")))

        self.step("Enter on Jetzt synchronisieren", lambda: key("Return"),
                  r"Sync angefordert", "the sync note", fallback=lambda: key("space"))

        self.overview()
        self.character()
        self.friends()
        self.guild()

        self.step("Ctrl+1 back to the overview", lambda: key("ctrl+1"), r"Übersicht page tab",
                  "the overview's tab")

        panels = [line for line in speech.lines if re.match(r"\s*panel\b", line)]
        if panels:
            self.failures.append(f"a nameless panel was announced: {panels}")
        empty = [line for line in speech.lines if re.fullmatch(r"\s*notification\.?\s*", line)]
        if empty:
            self.failures.append(f"an empty message line was announced: {empty}")

    # Each tab as a blind player meets it: the tab is announced with what it shows first,
    # every text a sighted player reads is reached by Tab or, in a list, by the arrow keys,
    # and each action's note is spoken.

    def overview(self):
        self.step("Tab to the tab row", lambda: key("Tab"), r"Übersicht page tab",
                  "the overview's tab, selected")
        self.then("the overview's first content", r"Essenzen, Chronik",
                  "what the overview shows first")
        self.tab_step("Tab to the essences", r"\w+: \d+ label", "an essence card with its balance")
        self.step("Right to the next essence", lambda: key("Right"), r"\w+: \d+",
                  "the next essence card")
        # The sync's first reward arrives at once, the next ones within a minute; the forge
        # needs two kinds of essence.
        wait_until_shown(r"^Alles abholen \([2-9]", "the claim button with two rewards",
                         timeout=90)
        self.tab_step("Tab to Alles abholen", r"Alles abholen", "the claim button")
        self.then("the totals with it", r"Bereit zum Abholen: \d+", "the totals")
        self.tab_step("Tab to the chronicle's first card", r"\b(Sieg|Niederlage|Platz)\b",
                      "a reward card of the chronicle")
        self.tab_step("back to Alles abholen", r"Alles abholen", "the claim button", back=True)
        self.press("Enter on Alles abholen", r"abgeholt", "the claim's note")
        self.tab_step("back to the trade toggle", r"Tauschen", "the trade toggle", back=True,
                      limit=8)
        self.press("Enter opens the trade", None, "the trade form")
        self.tab_step("Tab to the trade's first field", r"Abgeben: .*combo box",
                      "the trade's first field")
        self.trade_for_the_forge()
        self.quiet()

    def choose(self, label, wanted):
        """Down on the focused select list until it shows `wanted`."""
        for _ in range(10):
            _, name, _ = focused_node() or ((), "", "")
            if name.startswith(f"{label}: {wanted}"):
                return True
            key("Down")
            time.sleep(0.3)
        return False

    def trade_for_the_forge(self):
        """Makes sure of 10 Wildnis beside the Eisen, for the forge's Eisenklinge: 20 of another
        kind traded 2:1, if need be."""
        if not self.reached:
            return
        held = {}
        for kind in ("Eisen", "Wildnis", "Arkan", "Fokus", "Schutz", "Chaos", "Taktik"):
            amount = shown_amount(kind)
            if amount is not None:
                held[kind] = amount
        if held.get("Wildnis", 0) >= 10:
            return
        spare = [kind for kind, amount in held.items()
                 if amount >= (40 if kind == "Eisen" else 20) and kind != "Wildnis"]
        if not spare:
            self.failures.append(f"no essence to trade for Wildnis: {held}")
            return
        self.choose("Abgeben", spare[0])

        def amount():
            self.tab_to(r"^Menge spin button", "the amount field", limit=2)
            type_into_focused_field("20")
        self.step("the amount to trade", amount, r"Menge", "the amount field")
        self.tab_step("Tab to Erhalten", r"Erhalten: .*combo box", "the target field", limit=2)
        self.choose("Erhalten", "Wildnis")
        self.tab_step("Tab to Tauschen", r"^Tauschen push button", "the trade button", limit=2)
        self.then("what the trade gives", r"20 → 10", "the trade's preview")
        self.press("Enter on Tauschen", r"Getauscht: 20 gegen 10", "the trade's note")

    def character(self):
        self.step("Ctrl+2 opens the character tab", lambda: key("ctrl+2"),
                  r"Charakter page tab", "the character tab, selected")
        self.then("the character tab's first content", r"Lv \d+",
                  "the hero's class and level")
        self.tab_step("Tab to the hero", r"panel", "the hero panel")
        self.then("the hero's content", r"Leben: Klasse", "the experience and stats")
        self.then("the hero's level", r"Lv \d+, Erfahrung", "the level and experience")
        self.tab_step("Tab to the equipment", r"panel|list item", "the first equipment slot")
        self.then("the slot's content", r"leer – in der Schmiede", "what the slot holds")
        self.step("Down to the next slot", lambda: key("Down"), r"panel|list item",
                  "the next equipment slot")
        self.tab_step("Tab to Schmieden", r"Schmieden push button", "the forge's button",
                      limit=25)
        self.press("Enter on Schmieden", r"geschmiedet", "the forge's note")

        def to_equip():
            try:
                line = self.tab_to(r"Anlegen push button|Eisenklinge panel", "the inventory",
                                   limit=25, back=True)
                if "Anlegen" not in line:
                    self.tab_to(r"Anlegen push button", "the equip button", limit=3)
            except JourneyError:
                if not RECORD:
                    raise
        self.step("to the inventory's Anlegen", to_equip, r"Anlegen push button",
                  "the equip button")
        self.press("Enter on Anlegen", r"angelegt", "the equip note")
        self.quiet()

    def friends(self):
        self.step("Ctrl+3 opens the friends tab", lambda: key("ctrl+3"), r"Freunde page tab",
                  "the friends tab, selected")
        self.then("the friends tab's first content", r"Freund hinzufügen",
                  "what the friends tab shows first")

        def send_request():
            try:
                self.tab_to(r"Riot-ID", "the friend field")
            except JourneyError:
                if not RECORD:
                    raise
                return
            type_into_focused_field("Lumo#EUW")
            key("Return")
        self.step("a request to Lumo", send_request, r"Anfrage gesendet", "the request's note")
        self.tab_step("Tab to the sent request", r"Lumo", "the sent request's row", limit=12)
        self.tab_step("Tab to Zurückziehen", r"Zurückziehen: Lumo push button",
                      "the row's action", limit=1)
        self.press("Enter on Zurückziehen", r"zurückgezogen", "the withdrawal's note")
        self.quiet()

    def guild(self):
        self.step("Ctrl+4 opens the guild tab", lambda: key("ctrl+4"), r"Gilde page tab",
                  "the guild tab, selected")
        # A guild still on its way is told as loading; what the tab shows then comes into
        # sight before the journey goes on.
        said = self.then("the guild tab's first content", r"Gilde finden|Lade …",
                         "what the guild tab shows first")
        if said and "Lade" in said:
            wait_until_shown(r"^Gilde finden$", "the guild browser", timeout=STEP_TIMEOUT)

        def found():
            try:
                self.tab_to(r"^Name text", "the guild name field", limit=20)
                type_into_focused_field("Hoerkreis")
                self.tab_to(r"Gründen push button", "the found button", limit=6)
            except JourneyError:
                if not RECORD:
                    raise
                return
            key("Return")
        # The note comes with the whole guild panel being built, and Orca 43 drops the events
        # of such a burst ("flood"): then the note is checked in the tree, and reported.
        def founded():
            if shown_node(r"^Gilde „Hoerkreis“ gegründet\.$"):
                self.dropped.append("the founding note, in the tree but dropped by Orca's flood guard")
        self.step("found Hoerkreis", found, r"gegründet", "the founding note", fallback=founded,
                  tolerated=True)
        self.tab_step("Tab to the guild's header", r"Hoerkreis panel", "the guild header",
                      limit=20)
        self.then("the header's content", r"Mitglieder · ", "the description and standing")
        self.tab_step("Tab to the treasury", r"Gildenkasse panel", "the treasury", limit=6)
        self.tab_step("Tab to the members", r"Zuhoerer.*(Anführer|Leader)", "the member row",
                      limit=12)
        self.tab_step("Tab to Gilde verlassen", r"(verlassen|auflösen).*push button",
                      "the leave button", limit=20, back=True)
        # Orca 43 cannot speak Qt's events of a new name or description (they carry the object,
        # not the text), so the armed state is heard when the button is reached again.
        self.press("Enter arms it", None, "the armed button")
        self.press("Shift+Tab, Tab: the armed button", r"Scharf\. Bestätigen: noch einmal",
                   "the armed button's description", keys="shift+Tab Tab")
        self.press("Escape disarms it", None, "the button disarmed", keys="Escape")
        self.quiet()


def main():
    with tempfile.TemporaryDirectory() as work:
        journey = Journey(work)
        status = 0
        try:
            journey.play()
        except (JourneyError, subprocess.SubprocessError) as error:
            journey.failures.append(str(error))
        finally:
            journey.stop_all()
            journey.speech.read()
            if os.environ.get("SCREENREADER_LOG"):
                shutil.copy(journey.speech.path, os.environ["SCREENREADER_LOG"])
        for name, lines in journey.steps:
            print(f"{name}:")
            for line in lines:
                print(f"    {line!r}")
        for dropped in journey.dropped:
            print("NOT SPOKEN:", dropped)
        for failure in journey.failures:
            print("FAIL:", failure, file=sys.stderr)
            status = 1
        if status:
            print("Everything Orca said:", file=sys.stderr)
            for line in journey.speech.lines:
                print(f"    {line!r}", file=sys.stderr)
            for name in ("program", "devserver"):
                path = os.path.join(work, name + ".out")
                if os.path.exists(path):
                    print(f"--- {name}:", open(path).read()[-3000:], file=sys.stderr)
        return status


if __name__ == "__main__":
    sys.exit(main())
