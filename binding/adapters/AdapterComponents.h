// Makes the value and event adapters, the animation jump and the host message relay buildable from
// scene documents by name, and the animation event adapter reachable by clip events.
#pragma once

namespace Morvel {

void RegisterAdapterComponents();

}  // namespace Morvel
