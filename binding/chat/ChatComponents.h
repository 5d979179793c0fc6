// Makes the chat list's adapters buildable from scene documents by type name.
#pragma once

// Registers ChatLoopListAdapter, ChatHistroyDataAdapter, ChatEventAdapter and EmojiTextAdapter; safe
// to call more than once.
void RegisterChatComponents();
