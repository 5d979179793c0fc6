// Host callables as Lua functions. Argument conversion is deduced from the C++ signature; a method
// (member function pointer) checks its receiver first. Every call goes through one trampoline that
// reserves stack space, catches every host exception and raises it as a Lua error only after the
// catch block, so a Lua error never unwinds a C++ frame.
#pragma once

#include <lua.hpp>

#include <array>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "lua/Stack.h"

namespace lua::detail {

// Type-erased host callable kept in a userdata (the upvalue of its Lua closure, or an accessor).
class FunctionBase {
 public:
  explicit FunctionBase(std::string name) : name_(std::move(name)) {}
  virtual ~FunctionBase() = default;
  // Runs the call on L's stack; returns the number of results; may throw.
  virtual int Invoke(lua_State* L) = 0;
  // The same, for an accessor whose receiver (stack slot 1) is already known to be `self`.
  virtual int InvokeOnSelf(lua_State* L, Box* self) {
    (void)self;
    return Invoke(L);
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// Calls `fn`, turning any host exception into a Lua error raised after the catch block.
int SafeInvoke(lua_State* L, FunctionBase* fn);
int SafeInvokeOnSelf(lua_State* L, FunctionBase* fn, Box* self);

// The lua_CFunction of every bound callable; upvalue 1 is the FunctionBase userdata.
int Trampoline(lua_State* L);

// Wraps the FunctionBase userdata at the top of the stack into a closure (replacing it).
void MakeClosure(lua_State* L);

// Pushes a new userdata holding F, with a metatable that runs F's destructor at collection.
template <typename F>
F* NewFunctionUserdata(lua_State* L, std::string name, typename F::Callable fn);

template <typename P>
struct ArgSpec {
  using D = std::remove_cvref_t<P>;
  static constexpr bool isOut = false;
  static constexpr bool isState = std::is_same_v<D, lua_State*>;
  static constexpr bool consumes = !isState;
  // A non-const reference to a plain value is an in-out parameter, returned after the result.
  static constexpr bool returns = std::is_lvalue_reference_v<P> &&
                                  !std::is_const_v<std::remove_reference_t<P>> && !HostClass<D> &&
                                  !std::is_same_v<D, Rest>;
};
template <typename P>
requires requires {
  typename std::remove_cvref_t<P>::value_type;
} && std::is_same_v<std::remove_cvref_t<P>, Out<typename std::remove_cvref_t<P>::value_type>>
struct ArgSpec<P> {
  static constexpr bool isOut = true;
  static constexpr bool isState = false;
  static constexpr bool consumes = false;
  static constexpr bool returns = true;
};

// Where each parameter is read from: the next stack slot, or none for the state and out parameters.
template <typename... P>
constexpr std::array<int, sizeof...(P)> StackSlots(int first) {
  std::array<int, sizeof...(P)> slots{};
  constexpr std::array<bool, sizeof...(P) + 1> consumes{ArgSpec<P>::consumes..., false};
  int at = first;
  for (size_t i = 0; i < sizeof...(P); ++i) {
    slots[i] = at;
    if (consumes[i]) ++at;
  }
  return slots;
}

[[noreturn]] void RethrowArg(const ArgError& e, const std::string& name, int slot, int first);

// Holds one converted argument for the duration of the call.
template <typename P>
struct Holder {
  using D = std::remove_cvref_t<P>;
  using Spec = ArgSpec<P>;
  static constexpr bool kHostRef = HostClass<D> && !Spec::isOut && !Spec::isState && !std::is_same_v<D, Rest>;

  static auto Read(lua_State* L, int idx) {
    if constexpr (Spec::isOut) {
      return typename D::value_type{};
    } else if constexpr (Spec::isState) {
      return L;
    } else if constexpr (std::is_same_v<D, Rest>) {
      Rest rest;
      for (int i = idx, top = lua_gettop(L); i <= top; ++i)
        rest.values.emplace_back(L, i);
      return rest;
    } else if constexpr (kHostRef) {
      return &Stack<D>::Get(L, idx);
    } else {
      return Stack<D>::Get(L, idx);
    }
  }
  using Stored = decltype(Read(nullptr, 0));

  Holder(lua_State* L, int idx, const std::string& name, int first)
      : value(ReadOrRethrow(L, idx, name, first)) {}

  static Stored ReadOrRethrow(lua_State* L, int idx, const std::string& name, int first) {
    try {
      return Read(L, idx);
    } catch (const ArgError& e) {
      RethrowArg(e, name, idx, first);
    }
  }

  P Pass() {
    if constexpr (Spec::isOut) {
      out.target = &value;
      return out;
    } else if constexpr (kHostRef) {
      return *value;
    } else if constexpr (std::is_reference_v<P>) {
      return value;
    } else {
      return std::move(value);
    }
  }

  void PushBack(lua_State* L) { PushResultValue(L, value); }

  Stored value;
  // Out parameters point the callee at `value`.
  std::conditional_t<Spec::isOut, D, char> out{};
};

template <typename... P>
constexpr int CountReturned() {
  return (0 + ... + (ArgSpec<P>::returns ? 1 : 0));
}

// Converts the arguments from slot `first` on, calls `call(args...)`, pushes the results.
template <typename R, typename... P, typename Call, size_t... I>
int CallWithArgs(lua_State* L, const std::string& name, int first, Call&& call, std::index_sequence<I...>) {
  const std::array<int, sizeof...(P)> slots = StackSlots<P...>(first);
  (void)slots;
  std::tuple<Holder<P>...> holders{Holder<P>(L, slots[I], name, first)...};
  constexpr int results = ResultCount<R>::value + CountReturned<P...>();
  // The trampoline reserved room for the usual few results.
  if constexpr (results > 8) {
    if (!lua_checkstack(L, results + 8)) throw std::runtime_error("Lua stack overflow in " + name);
  }
  if constexpr (std::is_void_v<R>) {
    call(std::get<I>(holders).Pass()...);
  } else {
    PushResult<R>(L, call(std::get<I>(holders).Pass()...));
  }
  (
      [&] {
        if constexpr (ArgSpec<P>::returns) std::get<I>(holders).PushBack(L);
      }(),
      ...);
  return results;
}

template <typename C>
C* CheckSelf(lua_State* L, const std::string& name) {
  try {
    return CheckObject<std::remove_cv_t<C>>(L, 1, false);
  } catch (const ArgError& e) {
    RethrowArg(e, name, 1, 2);
  }
}

// Signature deduction for free functions, member functions and function objects.
template <typename F>
struct Signature;

template <typename R, typename... P>
struct FreeSignature {
  static constexpr bool kMember = false;
  using Result = R;
  template <typename F>
  static int Call(lua_State* L, const std::string& name, F& fn) {
    return CallWithArgs<R, P...>(
        L, name, 1, [&fn](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); },
        std::index_sequence_for<P...>{});
  }
};
template <typename R, typename... P>
struct Signature<R (*)(P...)> : FreeSignature<R, P...> {};
template <typename R, typename... P>
struct Signature<R (*)(P...) noexcept> : FreeSignature<R, P...> {};

template <typename R, typename C, typename... P>
struct MemberSignature {
  static constexpr bool kMember = true;
  using Result = R;
  using Class = C;
  template <typename F>
  static int Call(lua_State* L, const std::string& name, F& fn) {
    C* self = CheckSelf<C>(L, name);
    return CallWithArgs<R, P...>(
        L, name, 2,
        [&fn, self](auto&&... a) -> decltype(auto) { return (self->*fn)(std::forward<decltype(a)>(a)...); },
        std::index_sequence_for<P...>{});
  }
};
template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...)> : MemberSignature<R, C, P...> {};
template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...) const> : MemberSignature<R, const C, P...> {};
template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...) noexcept> : MemberSignature<R, C, P...> {};
template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...) const noexcept> : MemberSignature<R, const C, P...> {};

// Function objects are called like free functions with their call operator's parameters.
template <typename Op>
struct OperatorSignature;
template <typename R, typename C, typename... P>
struct OperatorSignature<R (C::*)(P...) const> : FreeSignature<R, P...> {};
template <typename R, typename C, typename... P>
struct OperatorSignature<R (C::*)(P...)> : FreeSignature<R, P...> {};
template <typename R, typename C, typename... P>
struct OperatorSignature<R (C::*)(P...) const noexcept> : FreeSignature<R, P...> {};
template <typename R, typename C, typename... P>
struct OperatorSignature<R (C::*)(P...) noexcept> : FreeSignature<R, P...> {};
template <typename F>
requires requires {
  &F::operator();
}
struct Signature<F> : OperatorSignature<decltype(&F::operator())> {};

// A bound callable of any shape.
template <typename F>
class BoundFunction final : public FunctionBase {
 public:
  using Callable = F;
  BoundFunction(std::string name, F fn) : FunctionBase(std::move(name)), fn_(std::move(fn)) {}
  int Invoke(lua_State* L) override { return Signature<F>::Call(L, name(), fn_); }

 private:
  F fn_;
};

// The getter of a data member: the hottest accessor, so it skips the general call machinery.
template <typename T, typename M>
class FieldGetter final : public FunctionBase {
 public:
  using Callable = M T::*;
  FieldGetter(std::string name, M T::*member) : FunctionBase(std::move(name)), member_(member) {}
  int Invoke(lua_State* L) override {
    const T* self = CheckSelf<const T>(L, name());
    PushResultValue(L, self->*member_);
    return 1;
  }
  int InvokeOnSelf(lua_State* L, Box* box) override {
    const ClassMeta* target = &MetaOf<T>();
    const void* object = box->meta == target ? box->ptr : CastTo(box, target);
    if (object == nullptr) return Invoke(L);
    if (box->object != nullptr && box->object->IsDestroyed()) ThrowDestroyed(box);
    PushResultValue(L, static_cast<const T*>(object)->*member_);
    return 1;
  }

 private:
  M T::*member_;
};

int CollectFunction(lua_State* L);
// Pushes the shared metatable of bound-callable userdata.
void PushFunctionMetatable(lua_State* L);

// The userdata block starts with a FunctionBase pointer so the trampoline needs no type knowledge.
inline FunctionBase* FunctionAt(void* block) {
  return *static_cast<FunctionBase**>(block);
}

template <typename F>
F* NewFunctionUserdata(lua_State* L, std::string name, typename F::Callable fn) {
  constexpr size_t offset = (sizeof(FunctionBase*) + alignof(F) - 1) / alignof(F) * alignof(F);
  void* mem = lua_newuserdatauv(L, offset + sizeof(F), 0);
  F* f = new (static_cast<char*>(mem) + offset) F(std::move(name), std::move(fn));
  *static_cast<FunctionBase**>(mem) = f;
  PushFunctionMetatable(L);
  lua_setmetatable(L, -2);
  return f;
}

// Pushes `fn` as a Lua function named `name` in error messages.
template <typename F>
void PushFunction(lua_State* L, std::string name, F fn) {
  using Decayed = std::decay_t<F>;
  NewFunctionUserdata<BoundFunction<Decayed>>(L, std::move(name), Decayed(std::move(fn)));
  MakeClosure(L);
}

// Pushes the bound callable userdata itself (used for field and property accessors).
template <typename F>
void PushAccessor(lua_State* L, std::string name, F fn) {
  using Decayed = std::decay_t<F>;
  NewFunctionUserdata<BoundFunction<Decayed>>(L, std::move(name), Decayed(std::move(fn)));
}

}  // namespace lua::detail
