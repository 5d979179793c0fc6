// Dispatch of platform-side calls by name, over the per-interface method tables.
#include "bridge/DefaultLocalPlatform.h"

#include <fmt/format.h>

#include "bridge/Errors.h"
#include "engine/core/MainThread.h"

namespace Trelvo::Cross::Impl {
namespace {

// The one method of that name; several is an ambiguous match.
const MethodEntry* FindMethod(const TypeDesc& type, const std::string& name) {
  // A type without a method table looks the same as a name that is not found: the caller gets null
  // and raises the missing-method error.
  if (!type.methods) return nullptr;
  const MethodEntry* found = nullptr;
  for (const MethodEntry& m : *type.methods()) {
    if (m.name != name) continue;
    // The scan goes on past the first hit so that a second method of the same name is noticed
    // rather than hidden by table order.
    if (found)
      throw AmbiguousMatchException(fmt::format("Ambiguous match found for '{0}.{1}'.", type.name, name));
    found = &m;
  }
  return found;
}

[[noreturn]] void ThrowMissing(const TypeDesc& type, const std::string& funcName) {
  throw MissingMethodException(fmt::format("Type: {0}, Method:{1} expected", type.name, funcName));
}

}  // namespace

ValueString DefaultLocalPlatform::Invoke(int64_t objRef, const std::string& funcName,
                                         const Api::ArgStrings& args) {
  SHELL_ASSERT_MAIN_THREAD();
  // Get hands back a copy of the entry, so the object stays held until this call returns, even if
  // the id is released meanwhile.
  Api::RefEntry entry = ReferenceManager->Get(objRef);
  const TypeDesc& type = *entry.type;
  const Export::ProxyTypeData* data = ProxyTypeStorage ? ProxyTypeStorage->GetProxyTypeData(type) : nullptr;

  // A delegate has no name to look up, so "call" runs it directly. This applies only without a
  // proxy entry; any other name goes on to the method table.
  if (!data && type.kind == TypeKind::GeneralDelegate && funcName == "call") {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a wrong
    // content and an empty box end in the same error.
    const auto* box = std::any_cast<std::shared_ptr<DelegateBox>>(&entry.object);
    if (!box || !*box)
      throw InvalidOperationException(fmt::format("objRef: {0} holds a null delegate", objRef));
    return (*box)->invoke(args, *Converter);
  }

  const MethodEntry* method = nullptr;
  // A name without an alias falls through to the lookup by its own name below. With an alias
  // "close" -> "Close", both names reach Close; an alias whose target is absent fails at once,
  // reporting the name the platform sent.
  if (data && data->MethodAliasDict) {
    auto alias = data->MethodAliasDict->find(funcName);
    if (alias != data->MethodAliasDict->end()) {
      // On the alias path an ambiguous name fails with the lookup error itself.
      method = FindMethod(type, alias->second);
      if (!method) ThrowMissing(type, funcName);
    }
  }
  if (!method) {
    try {
      method = FindMethod(type, funcName);
    } catch (const AmbiguousMatchException&) {
      std::throw_with_nested(
          MissingMethodException(fmt::format("Type: {0}, Method:{1} expected", type.name, funcName)));
    }
    if (!method) ThrowMissing(type, funcName);
  }
  return method->invoke(entry.object, args, *Converter);
}

void DefaultLocalPlatform::UnRef(int64_t objRef) {
  ReferenceManager->UnRef(objRef);
}

std::function<void()> DefaultLocalPlatform::OnProvide(ICrossContext& context) {
  context.LocalPlatform(this);
  // The other parts are fetched only when this callback runs, since they may not have registered
  // with the context yet. It captures the context by reference, so the context must still exist
  // then.
  return [this, &context] {
    Converter = context.Converter();
    ReferenceManager = context.ReferenceManager();
    ProxyTypeStorage = context.Storage();
  };
}

}  // namespace Trelvo::Cross::Impl
