// MyLuaBehaviour: one context reference per attach, returned at destruction.
#include "boot/MyLuaBehaviour.h"

#include "binding/Context.h"
#include "binding/ContextManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

void MyLuaBehaviour::RegisterType() {
  engine::ComponentRegistry::Register<MyLuaBehaviour>("MyLuaBehaviour");
}

void MyLuaBehaviour::Attach() {
  if (luaVM.empty()) return;
  context = ContextManager::Get(luaVM);
  context->Attach(gameObject(), false);
}

void MyLuaBehaviour::OnDestroy() {
  injections.clear();
  if (!context) return;
  // A context shared with views that outlive this one (the loading screen never releases its
  // names) would otherwise keep this destroyed tree bound, with its watchers, for the whole run.
  if (!context->disposed()) context->Detach(gameObject(), false);
  ContextManager::Dispose(luaVM);
}

void MyLuaBehaviour::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("luaView", luaView);
  fields("luaVM", luaVM);
  TransferInjections(fields, "injections", injections);
}
