#pragma once

#include "platform/Alert.h"
#include "tests/support/VirtualRunLoop.h"

#include <deque>
#include <functional>
#include <vector>

// Answers alerts from a script. While an alert is "open" it can let virtual time pass
// (common-mode timers fire nested, default-mode ones are held) and run a step.
class ScriptedAlert final : public Alert
{
public:
    explicit ScriptedAlert(VirtualRunLoop &loop) : loop(loop) {}

    void answerNext(int answer, std::chrono::milliseconds openFor = {},
                    std::function<void()> whileOpen = {});
    int runModal(const AlertSpec &content) override;

    std::vector<AlertSpec> shown;
    // What each shown alert's accessory view was, captured while the alert ran.
    std::vector<QString> accessoryObjectNames;

private:
    struct Scripted
    {
        int answer;
        std::chrono::milliseconds openFor;
        std::function<void()> whileOpen;
    };
    VirtualRunLoop &loop;
    std::deque<Scripted> script;
};
