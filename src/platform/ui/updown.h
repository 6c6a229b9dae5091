#pragma once
// A number box with up-down arrows beside it: the arrows write their number into the box, and a number typed into
// the box is where the arrows step on from, as if the arrows had set it.

class QLineEdit;
class QSpinBox;

namespace ui {

// From now on `arrows` writes each number it steps to into `box`, and a number typed into `box` within the arrows'
// range becomes the arrows' number without being written back (the box keeps the text as typed). A digit that would
// make the box's number greater than the arrows' greatest is refused, and Tab out of a box holding a number outside
// the range puts the arrows' number back, each with a note beside the box. Any other text that is no number of the
// range leaves the arrows where they were; what the box's window does with such a text is its own.
// A box whose own range is wider than the arrows' (a year they do not reach may still be typed and is the window's
// to judge) is linked with `keepToArrows` false: its keys are left alone, and the box carries the property
// "typedBeyondArrows" so that a walk over the windows' boxes knows it.
void LinkArrowsToBox(QSpinBox* arrows, QLineEdit* box, bool keepToArrows = true);

}  // namespace ui
