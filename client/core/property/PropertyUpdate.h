#pragma once

#include <QObject>

#include <type_traits>
#include <utility>

// One setter shape for every property: only a real change (==) is stored and announced, so
// bindings settle and each change is heard once. True when it changed.
template<class Object, class T, class U>
bool updateProperty(Object *object, T &member, U &&value,
                    void (std::type_identity_t<Object>::*changed)())
{
    if (member == value)
        return false;
    member = std::forward<U>(value);
    Q_EMIT(object->*changed)();
    return true;
}
