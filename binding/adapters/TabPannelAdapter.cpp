// TabPannelAdapter: tabs by number.
#include "binding/adapters/TabPannelAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

void TabPannelAdapter::SetValue(int v) {
  Checked(Target, "Target").ShowTab(v);
}

}  // namespace Morvel
