// Shows the tab a bound number names on a tab panel.
#pragma once

#include "binding/AdapterBase.h"
#include "widgets/MyTabPannel.h"

namespace Morvel {

class TabPannelAdapter : public AdapterBaseT<MyTabPannel>, public DataConsumerT<int> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.TabPannelAdapter";
  void SetValue(int v) override;
};

}  // namespace Morvel
