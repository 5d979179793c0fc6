// Lazy pipelines over awaitables. Building a pipeline starts nothing: the start happens in Await (or in
// the Await of the awaitable that ToTask returns), after the whole chain has subscribed, when the
// pipeline's source is told to go.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "services/AsyncApi.h"

namespace Orlix::Base::Api {

// The head of every pipeline: it feeds one subscriber (a later subscription replaces it), and its
// dispatch action tells that subscriber to go with the value -1, which every stage ignores.
class Source : public IAwaitable<int>, public std::enable_shared_from_this<Source> {
 public:
  void Await(std::shared_ptr<IAwaiter<int>> awaiter) override { _base = std::move(awaiter); }

  std::function<void()> DispatchAction() {
    return [self = shared_from_this()] {
      if (self->_base) self->_base->OnSuccess(-1);
    };
  }

 private:
  std::shared_ptr<IAwaiter<int>> _base;
};

template <class T = void>
class Tasker;

namespace detail {
template <class T>
struct AwaitableValue;
template <class T>
struct AwaitableValue<std::shared_ptr<IAwaitable<T>>> {
  using type = T;
};
}  // namespace detail

template <class T>
class Tasker {
 public:
  using ValueType = T;

  Tasker(std::shared_ptr<IAwaitable<T>> base, std::function<void()> dispatchAction)
      : _base(std::move(base)), dispatch(std::move(dispatchAction)) {}

  // Each success t becomes f(t).
  template <class F>
  auto Map(F f) const -> Tasker<std::invoke_result_t<F&, T>> {
    using TN = std::invoke_result_t<F&, T>;
    auto upstream = _base;
    auto stage = Awaitable::Create<TN>(
        Awaitable::TaskAction<TN>(
            [upstream, fn = std::make_shared<F>(std::move(f))](std::shared_ptr<IAwaiter<TN>> a) {
              upstream->Await(Awaiter::Create<T>(
                  [a, fn](T t) {
                    // The start runs later than the guarded subscription, so a
                    // failing map function is caught here and becomes the error.
                    std::optional<TN> v;
                    try {
                      v.emplace((*fn)(std::move(t)));
                    } catch (...) {
                      a->OnError(std::current_exception());
                      return;
                    }
                    a->OnSuccess(std::move(*v));
                  },
                  [a](Error e) { a->OnError(std::move(e)); }));
            }),
        Awaitable::AwaitableFlags::TryCaught);
    return Tasker<TN>(std::move(stage), dispatch);
  }

  // Each success t continues with the awaitable f(t).
  template <class F>
  auto TaskMap(F f) const -> Tasker<typename detail::AwaitableValue<std::invoke_result_t<F&, T>>::type> {
    using TN = typename detail::AwaitableValue<std::invoke_result_t<F&, T>>::type;
    auto upstream = _base;
    auto stage = Awaitable::Create<TN>(
        Awaitable::TaskAction<TN>(
            [upstream, fn = std::make_shared<F>(std::move(f))](std::shared_ptr<IAwaiter<TN>> a) {
              upstream->Await(Awaiter::Create<T>(
                  [a, fn](T t) {
                    std::shared_ptr<IAwaitable<TN>> next;
                    try {
                      next = (*fn)(std::move(t));
                    } catch (...) {
                      a->OnError(std::current_exception());
                      return;
                    }
                    next->Await(Awaiter::Create<TN>([a](TN v) { a->OnSuccess(std::move(v)); },
                                                    [a](Error e) { a->OnError(std::move(e)); }));
                  },
                  [a](Error e) { a->OnError(std::move(e)); }));
            }),
        Awaitable::AwaitableFlags::TryCaught);
    return Tasker<TN>(std::move(stage), dispatch);
  }

  // An error e continues with the awaitable f(e); an error raised by f becomes the pipeline's error.
  template <class F>
  Tasker<T> DoOnError(F f) const {
    auto upstream = _base;
    auto stage = Awaitable::Create<T>(
        Awaitable::TaskAction<T>(
            [upstream, fn = std::make_shared<F>(std::move(f))](std::shared_ptr<IAwaiter<T>> a) {
              upstream->Await(Awaiter::Create<T>([a](T t) { a->OnSuccess(std::move(t)); },
                                                 [a, fn](Error e) {
                                                   std::shared_ptr<IAwaitable<T>> recovery;
                                                   try {
                                                     recovery = (*fn)(std::move(e));
                                                   } catch (...) {
                                                     a->OnError(std::current_exception());
                                                     return;
                                                   }
                                                   recovery->Await(Awaiter::Create<T>(
                                                       [a](T v) { a->OnSuccess(std::move(v)); },
                                                       [a](Error e2) { a->OnError(std::move(e2)); }));
                                                 }));
            }),
        Awaitable::AwaitableFlags::TryCaught);
    return Tasker<T>(std::move(stage), dispatch);
  }

  // The pipeline as an awaitable: awaiting it subscribes the chain, then starts it.
  std::shared_ptr<IAwaitable<T>> ToTask() const {
    auto upstream = _base;
    auto go = dispatch;
    return Awaitable::Create<T>(
        Awaitable::TaskAction<T>([upstream, go](std::shared_ptr<IAwaiter<T>> a) {
          upstream->Await(Awaiter::Create<T>([a](T t) { a->OnSuccess(std::move(t)); },
                                             [a](Error e) { a->OnError(std::move(e)); }));
          go();
        }),
        Awaitable::AwaitableFlags::TryCaught);
  }

  // Subscribes a one-chance awaiter with the two actions, then starts the pipeline.
  void Await(Awaiter::SuccessAction<T> onSuccess, Awaiter::ErrorAction onError) const {
    _base->Await(
        Awaiter::Create<T>(std::move(onSuccess), std::move(onError), Awaiter::AwaiterFlags::OneChance));
    dispatch();
  }

 private:
  std::shared_ptr<IAwaitable<T>> _base;
  std::function<void()> dispatch;
};

// The creators (the generic pipeline class is Tasker<T>; Tasker<> holds its static entry points).
template <>
class Tasker<void> {
 public:
  // A pipeline whose first stage is the given awaitable.
  template <class T>
  static Tasker<T> Create(std::shared_ptr<IAwaitable<T>> base) {
    return Start().TaskMap([base](int) { return base; });
  }

  // A pipeline that yields the value.
  template <class T>
  static Tasker<T> Just(T value) {
    return Start().Map([value](int) { return value; });
  }

  // An awaitable that fails with the error once awaited.
  template <class TR>
  static std::shared_ptr<IAwaitable<TR>> Error(Api::Error e) {
    return Create<TR>(Awaitable::Create<TR>(
                          Awaitable::TaskAction<TR>([e](std::shared_ptr<IAwaiter<TR>> a) { a->OnError(e); }),
                          Awaitable::AwaitableFlags::TryCaught))
        .ToTask();
  }

  // An awaitable that succeeds with the value once awaited.
  template <class TR>
  static std::shared_ptr<IAwaitable<TR>> Success(TR value) {
    return Create<TR>(
               Awaitable::Create<TR>(Awaitable::TaskAction<TR>(
                                         [value](std::shared_ptr<IAwaiter<TR>> a) { a->OnSuccess(value); }),
                                     Awaitable::AwaitableFlags::TryCaught))
        .ToTask();
  }

 private:
  static Tasker<int> Start() {
    auto s = std::make_shared<Source>();
    auto go = s->DispatchAction();
    return Tasker<int>(std::move(s), std::move(go));
  }
};

}  // namespace Orlix::Base::Api
