#pragma once

#include "parts/PopUpFrame.h"
#include "platform/Settings.h"
#include "ui/Label.h"
#include "ui/PressableImage.h"
#include "views/RegionPicture.h"

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The adult's task that stands before everything that leaves the game: a link out, an
// upload, a share. It asks for one number out of three, all written out in words, which a
// reader does in seconds and a young child cannot. The right answer lets the waiting action
// go on, once; a wrong answer or Close drops it. Each holder makes its own, hidden.
class popupParentalGate : public PopUpFrame {
  public:
    static constexpr int kChoices = 3;

    struct Question {
        int number = 0;                      // the number the player is asked to tap
        std::array<int, kChoices> choices{}; // the three numbers on offer, all different
        int answer = 0;                      // where `number` stands among them
    };

    // Whether the answers play the game's select sound; the more-games page has no sounds.
    enum class Sound { Select, Silent };

    popupParentalGate(float width, float height, platform::ParentalGate setting,
                      Sound sound = Sound::Select);

    // Runs action at once when the gate is off; otherwise asks a new question and keeps the
    // action until the player answers. An action still waiting is dropped for the new one.
    void guard(std::function<void()> action);
    void gateChoice_Click(int index);
    void btnGateClose_Click();
    // Hides the gate and drops the action it kept, silently: its holder is opened afresh.
    void dismiss();

    const Question& question() const { return question_; }
    // A question of three different numbers from 100 to 999 drawn from random.
    static Question makeQuestion(std::mt19937& random);
    // 742 in words in the game's language ("seven hundred and forty-two"), for 1 to 999.
    static std::string inWords(int number);
    static std::string questionText(int number);

    // For the headless driver: what is asked and, for its tests, where the right answer is.
    struct State {
        std::string question;
        std::vector<std::string> choices;
        int answer;
    };
    State describe() const;

    platform::ParentalGate setting;
    ui::Label* lblQuestion = nullptr;
    std::array<ui::PressableImage*, kChoices> gateChoice{};
    std::array<ui::Label*, kChoices> lblChoice{};
    ui::PressableImage* btnGateClose = nullptr;

  protected:
    void onAddedToStage() override;

  private:
    void playPress() const;

    Sound sound_;
    Question question_;
    std::function<void()> waiting_;
    std::array<RegionPicture, kChoices> imgChoice{
        RegionPicture{"btnChoice"}, RegionPicture{"btnChoice"}, RegionPicture{"btnChoice"}};
    RegionPicture imgClose{"btnClose"};
};
