#pragma once

#include <QCoro/QCoroTask>

// Lets a started task run on with nobody awaiting it. Its owner must guard itself (QPointer)
// after every wait, because it may be gone when the task resumes.
inline void detach(QCoro::Task<> task)
{
    Q_UNUSED(task);
}
