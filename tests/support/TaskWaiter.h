#pragma once

#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// Runs the event loop until a task has finished and hands back its result, rethrowing what
// it threw. (QCoro::waitFor loses exceptions that a task throws before it first suspends.)
namespace TaskWaiter {

namespace detail {

template<typename T> using Slot = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<Slot<T>> &result,
                      std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result.emplace();
        } else {
            result.emplace(co_await std::move(task));
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<> markEnd(QCoro::Task<> task, std::shared_ptr<bool> ended)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
    *ended = true;
}

} // namespace detail

// Lets a task run on while the test goes on; the flag turns true when it has ended.
inline std::shared_ptr<const bool> launch(QCoro::Task<> task)
{
    auto ended = std::make_shared<bool>(false);
    detail::markEnd(std::move(task), ended);
    return ended;
}

template<typename T> T wait(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<detail::Slot<T>> result;
    auto runner = detail::capture(std::move(task), result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace TaskWaiter
