#pragma once

#include <QtGlobal>

// Orders the answers of one kind of load. Answers come back in any order (a slow server, a
// held request), and an answer that arrives after a newer load's answer has been shown would
// bring back what that newer one replaced. So each load takes a ticket when it starts, and its
// answer is shown only while no later-started load's answer has been shown. Nothing waits:
// several loads may be in flight at once.
class LoadOrder
{
public:
    using Ticket = quint64;

    // Numbers a load as it starts.
    Ticket start() { return ++m_started; }

    // Whether that load's answer (or its failure) may still be shown.
    bool isCurrent(Ticket ticket) const { return ticket >= m_shown; }

    // Marks that load's answer as shown, so older loads' answers are dropped from now on.
    // False, and nothing marked, when a newer answer is shown already. A load that shows its
    // answer in parts takes the same ticket for each of them.
    bool show(Ticket ticket)
    {
        if (!isCurrent(ticket))
            return false;
        m_shown = ticket;
        return true;
    }

private:
    Ticket m_started = 0;
    Ticket m_shown = 0;
};
