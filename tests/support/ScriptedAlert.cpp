#include "tests/support/ScriptedAlert.h"

#include <gtest/gtest.h>

void ScriptedAlert::answerNext(int answer, std::chrono::milliseconds openFor,
                               std::function<void()> whileOpen)
{
    script.push_back({answer, openFor, std::move(whileOpen)});
}

int ScriptedAlert::runModal(const AlertSpec &spec)
{
    shown.push_back(spec);
    accessoryObjectNames.push_back(spec.accessoryView ? spec.accessoryView->objectName()
                                                      : QString());
    if (script.empty()) {
        ADD_FAILURE() << "unscripted alert: " << spec.message.toStdString();
        return DefaultButton;
    }
    const Scripted next = script.front();
    script.pop_front();
    loop.beginTracking();
    if (next.whileOpen)
        next.whileOpen();
    loop.advance(next.openFor);
    loop.endTracking();
    return next.answer;
}
