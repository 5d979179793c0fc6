// MyLuaBehaviour: one context reference per attach, returned at destruction.
#include "boot/MyLuaBehaviour.h"

#include "binding/ContextManager.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

void MyLuaBehaviour::Attach() {
  if (luaVM.empty()) return;
  context = ContextManager::Get(luaVM);
  context->Attach(gameObject(), false);
}

void MyLuaBehaviour::OnDestroy() {
  injections.clear();
  if (context) ContextManager::Dispose(luaVM);
}

void MyLuaBehaviour::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("luaView", luaView);
  fields("luaVM", luaVM);
  TransferInjections(fields, "injections", injections);
}
