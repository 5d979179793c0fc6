// AdapterBase: the path rewrite that list items apply to their adapters.
#include "binding/AdapterBase.h"

#include "binding/BindPath.h"

namespace Morvel {

void AdapterBase::UpdateBindTo(const std::string& listBindTo, int index) {
  (void)index;
  if (NotSub) return;
  // The authored path is kept once, so repeated rewrites never nest list paths.
  if (SrcBind.empty()) SrcBind = BindTo;
  BindTo = MemberPath(listBindTo, SrcBind);
}

void AdapterBase::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("BindTo", BindTo);
  fields("NotSub", NotSub);
  fields("SrcBind", SrcBind);
  fields("parentBindTo", parentBindTo);
}

}  // namespace Morvel
