// A keyboard that plays back a script of keys, for tests of anything that
// reads lines. Keys in the script count as typed ahead: keyWaiting() is true
// while the next step is a key. A pause in the script makes keyWaiting()
// false there, as if the user stopped typing. When the script has run out,
// every wait returns Key::endOfInput.
#pragma once

#include <deque>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"

namespace torvex::testing {

class ScriptedKeyboard : public Keyboard {
 public:

  // How the screen cursor looked while a key was awaited.
  struct Wait {
    int row;
    int column;
    bool visible;
    CursorShape shape;
  };

  // With a screen, every wait records the cursor in waits().
  explicit ScriptedKeyboard(const Screen* screen = nullptr) : screen_(screen) {}

  ScriptedKeyboard& press(Key key) {
    script_.push_back({key, true, {}});
    return *this;
  }
  ScriptedKeyboard& press(const std::vector<Key>& keys) {
    for (const Key& key : keys) press(key);
    return *this;
  }
  // Character keys, one for each byte.
  ScriptedKeyboard& type(std::string_view characters) {
    for (unsigned char c : characters) press(Key::character(c));
    return *this;
  }
  ScriptedKeyboard& pause() {
    script_.push_back({Key{}, false, {}});
    return *this;
  }
  // Something to do (poke the screen, say) when the reader gets here; it
  // counts as a pause.
  ScriptedKeyboard& then(std::function<void()> action) {
    script_.push_back({Key{}, false, std::move(action)});
    ++actionsScripted_;
    return *this;
  }
  // Keys with a pause after each one, so that none is typed ahead.
  ScriptedKeyboard& typeSlowly(std::string_view characters) {
    for (unsigned char c : characters) press(Key::character(c)).pause();
    return *this;
  }
  ScriptedKeyboard& pressSlowly(const std::vector<Key>& keys) {
    for (const Key& key : keys) press(key).pause();
    return *this;
  }

  Key waitKey() override {
    dropPauses();
    if (screen_) {
      waits_.push_back({screen_->cursorRow(), screen_->cursorColumn(), screen_->cursorVisible(),
                        screen_->cursorShape()});
    }
    if (script_.empty()) return Key::endOfInput();
    Key key = script_.front().key;
    script_.pop_front();
    return key;
  }
  bool keyWaiting() override { return !script_.empty() && script_.front().isKey; }
  void discardKeys() override {
    ++discards_;
    while (keyWaiting()) script_.pop_front();
  }
  void shortPause() override {}

  bool finished() const { return script_.empty(); }
  // The keys of the script not yet read nor discarded.
  int keysLeft() const {
    int keys = 0;
    for (const Step& step : script_) keys += step.isKey ? 1 : 0;
    return keys;
  }
  const std::vector<Wait>& waits() const { return waits_; }
  int discards() const { return discards_; }
  // Whether the reader got to every action of the script (an assertion in
  // an action that never ran checks nothing).
  bool everyActionRan() const { return actionsRun_ == actionsScripted_; }

 private:
  void dropPauses() {
    while (!script_.empty() && !script_.front().isKey) {
      if (script_.front().action) {
        script_.front().action();
        ++actionsRun_;
      }
      script_.pop_front();
    }
  }

  const Screen* screen_;
  // A key, or a pause with an optional action.
  struct Step {
    Key key;
    bool isKey;
    std::function<void()> action;
  };
  std::deque<Step> script_;
  std::vector<Wait> waits_;
  int discards_ = 0;
  int actionsScripted_ = 0;
  int actionsRun_ = 0;
};

}  // namespace torvex::testing
