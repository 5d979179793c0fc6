// Makes the widget components buildable from scene documents by type name.
#pragma once

// Registers AudioManager, MySound and VideoMng; safe to call more than once.
void RegisterWidgetComponents();
