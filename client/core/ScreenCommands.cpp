/*
 * Keeps form closers in the order they were added and asks the newest first, stopping at the first
 * that reports it closed something.
 */
#include "ScreenCommands.h"

#include "ConfirmArming.h"

bool ScreenCommands::disarm()
{
    return ConfirmArming::disarmAll();
}

bool ScreenCommands::closeForm()
{
    m_dismissals.removeIf([](const Dismissal &each) { return each.owner.isNull(); });
    // A copy: closing a form may add or remove dismissals.
    const QList<Dismissal> dismissals = m_dismissals;
    for (auto it = dismissals.crbegin(); it != dismissals.crend(); ++it) {
        // The owner is tested again, because a closer called earlier in this loop may have
        // destroyed it.
        if (it->owner && it->close())
            return true;
    }
    return false;
}

void ScreenCommands::addDismissal(const QObject *owner, std::function<bool()> close)
{
    m_dismissals.append({owner, std::move(close)});
}

void ScreenCommands::removeDismissals(const QObject *owner)
{
    m_dismissals.removeIf(
        [owner](const Dismissal &each) { return each.owner.isNull() || each.owner == owner; });
}
