// One widget's click sound.
#include "widgets/ButtonEventWithAudio.h"

#include "engine/bundle/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"

void ButtonEventWithAudio::Start() {
  m_AudioSource = GetComponent<engine::AudioSource>();
  if (m_AudioSource) return;
  // A root widget has no parent to carry the source, so it carries its own.
  auto parent = transform()->parent();
  auto holder = parent ? parent->gameObject() : gameObject();
  m_AudioSource = holder->AddComponent<engine::AudioSource>();
  m_AudioSource->SetPlayOnAwake(false);
}

void ButtonEventWithAudio::OnPointerClick(engine::PointerEventData&) {
  engine::Debug::Log("11");
  if (engine::IsNull(m_AudioSource)) return;
  m_AudioSource->PlayOneShot(clickClip);
}

void ButtonEventWithAudio::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("clickClip", clickClip);
}
