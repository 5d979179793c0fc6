// Makes the drawing components buildable from scene documents by type name.
#pragma once

// Registers BaseImage, CircleImage, DrawLine, MyDrawLine, Guide, EventPermeate and MapScrollView;
// safe to call more than once.
void RegisterDrawingComponents();
