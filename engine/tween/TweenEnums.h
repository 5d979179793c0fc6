// The enumerations of the tween library. Values are stable: scripts and scene documents store them
// as integers.
#pragma once

namespace engine {

// Which new tweens start playing at once (the others wait for Play).
enum class AutoPlay { None = 0, AutoPlaySequences = 1, AutoPlayTweeners = 2, All = 3 };

// The one axis a vector tween changes; the others keep whatever they hold at each step.
enum class AxisConstraint { None = 0, X = 2, Y = 4, Z = 8, W = 16 };

// What the library logs: Default logs warnings and errors, Verbose adds notes (a tween ended by its
// destroyed target), ErrorsOnly keeps the errors.
enum class LogBehaviour { Default = 0, Verbose = 1, ErrorsOnly = 2 };

// How a loop follows the one before: from the start again, backwards, or from where it ended.
enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

// How a path tween with a look-ahead turns its object: not at all, towards the point ahead, or about
// the vertical axis only (top-down 2D) or the depth axis only (side-scrolling 2D).
enum class PathMode { Ignore = 0, Full3D = 1, TopDown2D = 2, Sidescroller2D = 3 };

// Straight segments between the way points, or a Catmull-Rom curve through them.
enum class PathType { Linear = 0, CatmullRom = 1 };

// How a rotation tween reaches its end: the short way (each angle by at most 180 degrees), the
// angles as given (beyond 360), or the given angles added about the world or the local axes.
enum class RotateMode { Fast = 0, FastBeyond360 = 1, WorldAxisAdd = 2, LocalAxisAdd = 3 };

// The characters a text tween shows for the part it has not typed yet.
enum class ScrambleMode { None = 0, All = 1, Uppercase = 2, Lowercase = 3, Numerals = 4, Custom = 5 };

enum class TweenType { Tweener = 0, Sequence = 1, Callback = 2 };

// The frame phase a tween advances in: the input phase, right after the late callbacks, or in fixed
// steps of game time.
enum class UpdateType { Normal = 0, Late = 1, Fixed = 2 };

}  // namespace engine
