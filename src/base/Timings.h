#pragma once

namespace pv {

// Every timer duration of the program, in milliseconds, in one place so that
// tests can shorten them. Production keeps these values.
struct Timings
{
    int welcomeBeforeCheck = 3000; // opening: delay before the integrity check
    int welcomeAfterCheck = 2000;  // opening: delay after it, before closing
    int farewell = 5000;           // closing run
    int openingAnimationStep = 500;
    int closingAnimationStep = 1800;
    int reportProgress = 2000;     // a report run: delay before its progress window shows,
    int reportProgressEvents = 50; // then between two looks at the user's clicks
    int exportProgressDelay = 400; // an export still running shows its progress
    int mailConnect = 20000;       // a mail server: to answer the connection,
    int mailTransfer = 120000;     // then to take one mail whole

    static Timings& current();
    static void restoreDefaults();
};

} // namespace pv
