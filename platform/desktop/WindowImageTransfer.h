// How a process's window contents reach the X server.
#pragma once

namespace quorvel::platform {

// While it exists, an application made then sends its windows' contents over the display
// connection instead of through shared memory. For a small window repainted every second
// that is the cheaper way: with shared memory each paint first waits for a round trip that
// tells the server is done with the last image, and each flush wakes the event thread with
// a completion event. Qt reads the choice once, when the application opens the display;
// the guard takes it back afterwards, so that nothing the process starts inherits it. A
// choice already in the environment is left as it is.
class CopiedWindowImages {
public:
    CopiedWindowImages();
    ~CopiedWindowImages();
    CopiedWindowImages(const CopiedWindowImages &) = delete;
    CopiedWindowImages &operator=(const CopiedWindowImages &) = delete;

private:
    bool m_set = false;
};

} // namespace quorvel::platform
