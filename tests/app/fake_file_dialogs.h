/*
 * Open and save requests draw on one shared queue, so a test pushes its paths before the action
 * that asks for them, in the order the dialogs will come up.
 */
#pragma once

#include <deque>
#include <vector>

#include "widgets/file_dialogs.h"

// Answers the file dialogs with scripted paths and records what was asked.
namespace sorvane::app {

class FakeFileDialogs final : public widgets::FileDialogs {
  public:
    std::optional<QString> open_file(QWidget* owner,
                                     const widgets::OpenFileRequest& request) override {
        owners.push_back(owner);
        open_requests.push_back(request);
        return next_answer();
    }

    std::optional<QString> save_file(QWidget* owner,
                                     const widgets::SaveFileRequest& request) override {
        owners.push_back(owner);
        save_requests.push_back(request);
        return next_answer();
    }

    std::deque<QString> answers;  // an empty answer, or none left: the user cancels
    // Gets one entry for every request of either kind, so its indices match those of
    // `open_requests` only while no save has come in between.
    std::vector<QWidget*> owners;
    std::vector<widgets::OpenFileRequest> open_requests;
    std::vector<widgets::SaveFileRequest> save_requests;

  private:
    std::optional<QString> next_answer() {
        if (answers.empty()) {
            return std::nullopt;
        }
        // A copy, because `pop_front` destroys the element that `front` refers to.
        const QString answer = answers.front();
        answers.pop_front();
        if (answer.isEmpty()) {
            return std::nullopt;
        }
        return answer;
    }
};

}  // namespace sorvane::app
