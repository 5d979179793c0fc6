// The kind bits of the UI types (Component::IsKind), for the hit test walks of every frame. Bits 8 to
// 15 are this folder's.
#pragma once

#include <cstdint>

namespace engine::kind {

inline constexpr uint32_t Graphic = 1u << 8;
inline constexpr uint32_t Canvas = 1u << 9;
inline constexpr uint32_t GraphicRaycaster = 1u << 10;
inline constexpr uint32_t CanvasGroup = 1u << 11;
// Implements ICanvasRaycastFilter.
inline constexpr uint32_t RaycastFilter = 1u << 12;

}  // namespace engine::kind
