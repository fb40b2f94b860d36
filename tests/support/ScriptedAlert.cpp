/*
 * Answers are queued first and used up one per alert, in order; each scripted alert runs its step,
 * then lets its time pass, in tracking mode.
 */
#include "tests/support/ScriptedAlert.h"

#include <gtest/gtest.h>

void ScriptedAlert::answerNext(int answer, std::chrono::milliseconds openFor,
                               std::function<void()> whileOpen)
{
    script.push_back({answer, openFor, std::move(whileOpen)});
}

int ScriptedAlert::runModal(const AlertSpec &content)
{
    shown.push_back(content);
    accessoryObjectNames.push_back(content.accessoryView ? content.accessoryView->objectName()
                                                      : QString());
    if (script.empty()) {
        ADD_FAILURE() << "unscripted alert: " << content.message.toStdString();
        return DefaultButton;
    }
    // Off the queue before the step runs, so an alert the step opens takes the next answer.
    const Scripted next = script.front();
    script.pop_front();
    loop.beginTracking();
    if (next.whileOpen)
        next.whileOpen();
    loop.advance(next.openFor);
    loop.endTracking();
    return next.answer;
}
