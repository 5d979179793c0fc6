// Makes the button, tab and pointer components buildable from scene documents by type name.
#pragma once

// Registers MyTabPannel, MyTabPannelNew, MyButton, MyEvent, BtnEvent, ButtonEventWithAudio,
// ImageAlphaClick, MyFitter and LookAtCameraYRotationOnly; safe to call more than once.
void RegisterButtonComponents();
