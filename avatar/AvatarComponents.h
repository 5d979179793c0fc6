// Makes the avatar components buildable from scene documents by type name.
#pragma once

// Registers MySpine and SkinManager; safe to call more than once.
void RegisterAvatarComponents();
