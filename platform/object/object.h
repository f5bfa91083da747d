// Objects that receive call-backs, the operations they may or may not
// implement, and the records that hold a receiver strongly or weakly.
//
// A receiver is an Object held by std::shared_ptr. An operation is named by
// an Operation: a member function of some interface class. Whether a receiver
// implements it is whether the receiver is of that class, so an interface
// with optional operations is a set of small classes, one per operation, and
// a receiver derives from the ones it implements. Performing an operation on
// a receiver that does not implement it does nothing and answers false.
//
// A StrongCallback keeps its receiver alive until it is dropped (a request's
// answer record: the requester lives until its answer arrives). A
// WeakReceiver does not: once the receiver is gone, calls through the record
// reach nobody, instead of reaching freed memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "value.h"

namespace platform {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
};

template <class... Args>
class Operation {
public:
    Operation() = default;
    // The member function pm of class T, with a name for logs.
    template <class T>
    Operation(void (T::*pm)(Args...), std::string name = std::string())
        : m_name(std::move(name)),
          m_implements(
              [](const Object& object) { return dynamic_cast<const T*>(&object) != nullptr; }),
          m_perform([pm](Object& object, Args... args) {
              T* pTarget = dynamic_cast<T*>(&object);
              if (pTarget == nullptr) return false;
              (pTarget->*pm)(std::forward<Args>(args)...);
              return true;
          }) {}

    explicit operator bool() const { return static_cast<bool>(m_perform); }
    const std::string& Name() const { return m_name; }

    // Whether the object implements this operation.
    bool ImplementedBy(const Object* pObject) const {
        return pObject != nullptr && m_implements && m_implements(*pObject);
    }
    // Calls the operation on the object when it implements it.
    bool Perform(Object* pObject, Args... args) const {
        if (pObject == nullptr || !m_perform) return false;
        return m_perform(*pObject, std::forward<Args>(args)...);
    }

private:
    std::string m_name;
    std::function<bool(const Object&)> m_implements;
    std::function<bool(Object&, Args...)> m_perform;
};

// The operations a call-back record names: one object, or two.
using Operation1 = Operation<const Value&>;
using Operation2 = Operation<const Value&, const Value&>;

// A receiver held strongly, an operation and a parameter handed back with
// every call.
class StrongCallback {
public:
    StrongCallback() = default;
    StrongCallback(std::shared_ptr<Object> pReceiver, Operation2 operation, Value param = Value())
        : m_pReceiver(std::move(pReceiver)),
          m_operation(std::move(operation)),
          m_param(std::move(param)) {}
    StrongCallback(std::shared_ptr<Object> pReceiver, Operation1 operation, Value param = Value())
        : m_pReceiver(std::move(pReceiver)),
          m_operation1(std::move(operation)),
          m_param(std::move(param)) {}

    const std::shared_ptr<Object>& Receiver() const { return m_pReceiver; }
    const Value& Param() const { return m_param; }
    bool Empty() const { return !m_pReceiver; }

    // Performs the operation with the value and the parameter (a one-object
    // operation gets only the value); false when there is no receiver or it
    // does not implement the operation.
    bool Call(const Value& value) const {
        if (m_operation) return m_operation.Perform(m_pReceiver.get(), value, m_param);
        return m_operation1.Perform(m_pReceiver.get(), value);
    }
    // Performs the operation with one object only (the second, if the
    // operation takes two, is null).
    bool CallWithOne(const Value& value) const {
        if (m_operation) return m_operation.Perform(m_pReceiver.get(), value, Value::Null());
        return m_operation1.Perform(m_pReceiver.get(), value);
    }

private:
    std::shared_ptr<Object> m_pReceiver;
    Operation2 m_operation;
    Operation1 m_operation1;
    Value m_param;
};

// A receiver of interface T held weakly, with a parameter held strongly.
template <class T>
class WeakReceiver {
public:
    WeakReceiver() = default;
    WeakReceiver(const std::shared_ptr<T>& pReceiver, Value param = Value())
        : m_pReceiver(pReceiver), m_param(std::move(param)) {}

    // The receiver while it lives; null once it is gone.
    std::shared_ptr<T> Lock() const { return m_pReceiver.lock(); }
    const Value& Param() const { return m_param; }
    bool Expired() const { return m_pReceiver.expired(); }

    // Calls the receiver's operation of interface I, when the receiver still
    // lives and implements I, with the given arguments and the parameter last.
    template <class I, class... Params, class... Args>
    bool Notify(void (I::*pm)(Params...), Args&&... args) const {
        std::shared_ptr<T> pReceiver = Lock();
        I* pTarget = dynamic_cast<I*>(pReceiver.get());
        if (pTarget == nullptr) return false;
        (pTarget->*pm)(std::forward<Args>(args)..., m_param);
        return true;
    }

private:
    std::weak_ptr<T> m_pReceiver;
    Value m_param;
};

}  // namespace platform
