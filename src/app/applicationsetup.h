#ifndef APPLICATIONSETUP_H
#define APPLICATIONSETUP_H

// What the program sets up around its hub, in one place for the program and for the
// tools that build the hub in-process as the program does (screen renderer, benchmarks).
class ApplicationSetup
{
public:
    // Before the application object exists: the log line pattern, and the per-user folders
    // moved into the board tree.
    static void beforeApplication();

    // Right after the application object exists: the software scene graph where there is
    // no display, the meta types queued signals carry, the application's names and the
    // enumerations the screens read.
    static void afterApplication();
};

#endif // APPLICATIONSETUP_H
