#pragma once
// A button (DefineButton / DefineButton2): its children are the records of the
// current state; the hit-state records define where the mouse catches it.

#include "swf/timeline/display_list.h"
#include "swf/timeline/display_object.h"

namespace swf {

class Stage;

class ButtonObject : public DisplayObject {
  public:
    enum class State { Up, Over, Down };

    ButtonObject(Stage& stage, const Character* c);

    const ButtonDefinition& definition() const { return *character()->button; }
    State state() const { return state_; }
    // Creates the up-state children once the button itself has its name: Flash
    // numbers a button ("instance1") before the clips of its states.
    void buildChildren();
    // Moves the children to state `s`: those of a record shown in both states stay,
    // the others of the old state go and those of the new one are created.
    void setState(State s);
    const DisplayList& children() const { return children_; }
    DisplayList& children() { return children_; }
    bool enabled = true;
    // Starts as the DefineButton2 flag; scripts may change it.
    bool trackAsMenu = false;
    bool useHandCursor = true;

  private:
    Stage* stage_;
    State state_ = State::Up;
    bool built_ = false;
    DisplayList children_;
};

}  // namespace swf
