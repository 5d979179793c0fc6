// Makes any awaitable usable with co_await. Results reach the coroutine on the thread that delivers
// them; awaiters are called on the main thread, so the result and the continuation are set and read
// there without a lock.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "services/AsyncApi.h"

namespace Orlix::Base::Api {

template <class T>
class MyTaskAwaiter {
 public:
  MyTaskAwaiter() : state(std::make_shared<State>()) {}

  bool IsCompleted() const { return state->IsCompleted; }
  const T& Result() const { return state->Result; }

  void ReportResult(T result, Error error) {
    state->Result = std::move(result);
    state->_exception = std::move(error);
    state->IsCompleted = true;
    if (state->_continuation) {
      auto run = state->_continuation;
      run();
    }
  }

  // Every registered continuation runs, in registration order.
  void OnCompleted(std::function<void()> continuation) {
    if (!state->_continuation) {
      state->_continuation = std::move(continuation);
      return;
    }
    state->_continuation = [first = std::move(state->_continuation), next = std::move(continuation)] {
      first();
      next();
    };
  }
  void UnsafeOnCompleted(std::function<void()> continuation) { OnCompleted(std::move(continuation)); }

  // Rethrows the error object itself, so its type and its message are those of the original.
  T GetResult() const {
    if (state->_exception) std::rethrow_exception(state->_exception);
    return state->Result;
  }

  // co_await support.
  bool await_ready() const { return IsCompleted(); }
  void await_suspend(std::coroutine_handle<> h) {
    OnCompleted([h] { h.resume(); });
  }
  T await_resume() const { return GetResult(); }

 private:
  struct State {
    bool IsCompleted = false;
    T Result{};
    Error _exception;
    std::function<void()> _continuation;
  };
  std::shared_ptr<State> state;
};

struct AsyncExtension {
  template <class T>
  static MyTaskAwaiter<T> GetAwaiter(const std::shared_ptr<IAwaitable<T>>& awaitable) {
    MyTaskAwaiter<T> waiter;
    awaitable->Await(Awaiter::Create<T>([waiter](T t) mutable { waiter.ReportResult(std::move(t), nullptr); },
                                        [waiter](Error e) mutable { waiter.ReportResult(T{}, std::move(e)); },
                                        &Awaiter::ListenDisposable, Awaiter::AwaiterFlags::OneChance));
    return waiter;
  }
};

// `co_await awaitable` inside any coroutine.
template <class T>
MyTaskAwaiter<T> operator co_await(const std::shared_ptr<IAwaitable<T>>& awaitable) {
  return AsyncExtension::GetAwaiter(awaitable);
}

}  // namespace Orlix::Base::Api
