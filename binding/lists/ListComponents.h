// Makes the list adapters buildable from scene documents by type name.
#pragma once

// Registers ListAdapter, LoopListAdapterV2, ScrollListAdapter, ScrollListStateAdapter and
// ScrollBarAdapter; safe to call more than once.
void RegisterListComponents();
