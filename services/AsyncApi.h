// The async result model every SDK operation answers through: an awaitable is started by giving it an
// awaiter, and the producer later calls the awaiter's success or error operation. The same model serves
// results produced on the host and results that come back from the platform side over the bridge.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Orlix::Base::Api {

// Errors travel as the exception object itself, so a consumer can rethrow and catch it by its type.
using Error = std::exception_ptr;

// The cancellation handle a producer may hand over before it answers (not the system's disposable).
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Cancel() = 0;
  virtual bool IsCanceled() = 0;
};

template <class T>
class IAwaiter {
 public:
  using ValueType = T;
  virtual ~IAwaiter() = default;
  virtual void OnSuccess(T t) = 0;
  virtual void OnError(Error e) = 0;
  virtual void OnSubscribe(std::shared_ptr<IDisposable> disposable) = 0;
};

template <class T>
class IAwaitable {
 public:
  using ValueType = T;
  virtual ~IAwaitable() = default;
  virtual void Await(std::shared_ptr<IAwaiter<T>> awaiter) = 0;
};

// Base of the one-chance awaiters: only the first result gets through. The flag is set only after the
// callback returns, so a success callback that throws leaves the awaiter open and an enclosing guarded
// awaitable can still deliver that error to the same awaiter.
template <class T>
class FilteredAwaiter : public IAwaiter<T> {
 public:
  explicit FilteredAwaiter(std::function<void(std::shared_ptr<IDisposable>)> disposableHandler)
      : disposable(std::move(disposableHandler)) {}

  void OnSuccess(T t) override {
    if (hadPassed) return;
    OnFilteredSuccess(std::move(t));
    hadPassed = true;
  }
  void OnError(Error e) override {
    if (hadPassed) return;
    OnFilteredError(std::move(e));
    hadPassed = true;
  }
  // A handle is not a result: it reaches the handler in either state.
  void OnSubscribe(std::shared_ptr<IDisposable> handle) override {
    if (disposable) disposable(std::move(handle));
  }

 protected:
  virtual void OnFilteredSuccess(T t) = 0;
  virtual void OnFilteredError(Error e) = 0;

  bool hadPassed = false;
  std::function<void(std::shared_ptr<IDisposable>)> disposable;
};

// Factories and classes of awaiters.
struct Awaiter {
  enum class AwaiterFlags : int { OneChance = 0, Base = 1 };

  template <class T>
  using SuccessAction = std::function<void(T)>;
  using ErrorAction = std::function<void(Error)>;
  using DisposableAction = std::function<void(std::shared_ptr<IDisposable>)>;

  template <class T>
  class FilteredActionAwaiter : public FilteredAwaiter<T> {
   public:
    FilteredActionAwaiter(SuccessAction<T> success, ErrorAction error, DisposableAction handler)
        : FilteredAwaiter<T>(std::move(handler)), onSuccess(std::move(success)), onError(std::move(error)) {}

   protected:
    void OnFilteredSuccess(T t) override {
      if (onSuccess) onSuccess(std::move(t));
    }
    void OnFilteredError(Error e) override {
      if (onError) onError(std::move(e));
    }

   private:
    SuccessAction<T> onSuccess;
    ErrorAction onError;
  };

  template <class T>
  class BaseActionAwaiter : public IAwaiter<T> {
   public:
    BaseActionAwaiter(SuccessAction<T> success, ErrorAction error, DisposableAction handler)
        : onSuccess(std::move(success)), onError(std::move(error)), disposable(std::move(handler)) {}
    void OnSuccess(T t) override {
      if (onSuccess) onSuccess(std::move(t));
    }
    void OnError(Error e) override {
      if (onError) onError(std::move(e));
    }
    void OnSubscribe(std::shared_ptr<IDisposable> handle) override {
      if (disposable) disposable(std::move(handle));
    }

   private:
    SuccessAction<T> onSuccess;
    ErrorAction onError;
    DisposableAction disposable;
  };

  // The subscription handler of awaiters that do not cancel: it ignores the handle.
  static void ListenDisposable(std::shared_ptr<IDisposable>) {}

  // Any flag other than Base selects OneChance.
  template <class T>
  static std::shared_ptr<IAwaiter<T>> Create(SuccessAction<T> onSuccess, ErrorAction onError,
                                             DisposableAction disposable, AwaiterFlags flags) {
    if (flags == AwaiterFlags::Base) {
      return std::make_shared<BaseActionAwaiter<T>>(std::move(onSuccess), std::move(onError),
                                                    std::move(disposable));
    }
    return std::make_shared<FilteredActionAwaiter<T>>(std::move(onSuccess), std::move(onError),
                                                      std::move(disposable));
  }

  // As above, with ListenDisposable as the subscription handler.
  template <class T>
  static std::shared_ptr<IAwaiter<T>> Create(SuccessAction<T> onSuccess, ErrorAction onError,
                                             AwaiterFlags flags = AwaiterFlags::OneChance) {
    return Create<T>(std::move(onSuccess), std::move(onError), &Awaiter::ListenDisposable, flags);
  }
};

// Factories and classes of awaitables.
struct Awaitable {
  enum class AwaitableFlags : int { Base = 0, TryCaught = 1 };

  template <class T>
  using TaskAction = std::function<void(std::shared_ptr<IAwaiter<T>>)>;

  // Errors of the start action reach the caller of Await.
  template <class T>
  class BaseActionAwaitable : public IAwaitable<T> {
   public:
    explicit BaseActionAwaitable(TaskAction<T> action) : taskAction(std::move(action)) {}
    void Await(std::shared_ptr<IAwaiter<T>> awaiter) override { taskAction(std::move(awaiter)); }

   private:
    TaskAction<T> taskAction;
  };

  // Errors of the start action are delivered to the awaiter instead.
  template <class T>
  class TryCaughtActionAwaitable : public IAwaitable<T> {
   public:
    explicit TryCaughtActionAwaitable(TaskAction<T> action) : taskAction(std::move(action)) {}
    void Await(std::shared_ptr<IAwaiter<T>> awaiter) override {
      try {
        taskAction(awaiter);
      } catch (...) {
        awaiter->OnError(std::current_exception());
      }
    }

   private:
    TaskAction<T> taskAction;
  };

  // Any flag other than Base selects TryCaught.
  template <class T>
  static std::shared_ptr<IAwaitable<T>> Create(TaskAction<T> action, AwaitableFlags flags) {
    if (flags == AwaitableFlags::Base) return std::make_shared<BaseActionAwaitable<T>>(std::move(action));
    return std::make_shared<TryCaughtActionAwaitable<T>>(std::move(action));
  }

  // An awaitable that answers with the function's value (its error, with TryCaught, becomes OnError).
  template <class T>
  static std::shared_ptr<IAwaitable<T>> Create(std::function<T()> func, AwaitableFlags flags) {
    return Create<T>(
        TaskAction<T>([func = std::move(func)](std::shared_ptr<IAwaiter<T>> a) { a->OnSuccess(func()); }),
        flags);
  }
};

}  // namespace Orlix::Base::Api
