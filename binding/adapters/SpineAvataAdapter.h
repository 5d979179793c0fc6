// Dresses an avatar from a bound part map (slot name -> part id, with "sex" and optionally "asset").
#pragma once

#include <optional>

#include "avatar/MySpine.h"
#include "binding/AdapterBase.h"

namespace Morvel {

class SpineAvataAdapter : public AdapterBaseT<MySpine>,
                          public DataConsumerT<std::optional<MySpine::SkinData>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.SpineAvataAdapter";
  // A missing map changes nothing; an empty one is handed on (the avatar decides what it dresses).
  void SetValue(std::optional<MySpine::SkinData> v) override;
};

}  // namespace Morvel
