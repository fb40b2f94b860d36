#pragma once

// The application object: focus and quitting.
class Application
{
public:
    virtual ~Application() = default;
    // Takes the focus from other applications.
    virtual void activate() = 0;
    // Asks the application to quit once control returns to its main loop.
    virtual void terminate() = 0;
};
