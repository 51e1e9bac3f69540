#!/usr/bin/python3
"""A stand-in for a screen reader on the accessibility bus, for the idle figures.

  screen_reader.py listen   registers for the events a screen reader follows (focus, state,
                            text, caret, window) and takes them until it is ended
  screen_reader.py walk     reads every application's tree once (role, name, states), as a
                            screen reader reading the screen does; prints the count of nodes
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

EVENTS = ["focus:", "object:state-changed", "object:text-changed", "object:text-caret-moved",
          "object:children-changed", "object:property-change", "window:"]


def listen():
    listener = Atspi.EventListener.new(lambda event: None)
    for event in EVENTS:
        listener.register(event)
    Atspi.event_main()


def walk():
    count = 0
    desktop = Atspi.get_desktop(0)
    stack = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        try:
            node.get_role_name()
            node.get_name()
            node.get_state_set()
            stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
            count += 1
        except Exception:
            pass
    print(count)


if __name__ == "__main__":
    {"listen": listen, "walk": walk}[sys.argv[1] if len(sys.argv) > 1 else ""]()
