#pragma once

// Whether the PortMidi library is initialised, so that it is terminated only while it is.
namespace sorvane::midi {

class PortMidiLibrary {
  public:
    PortMidiLibrary() = default;
    PortMidiLibrary(const PortMidiLibrary&) = delete;
    PortMidiLibrary& operator=(const PortMidiLibrary&) = delete;
    ~PortMidiLibrary() { terminate(); }

    // Terminates the library when it is initialised, then initialises it, so that the
    // device list is read afresh. Throws std::runtime_error with PortMidi's reason when
    // it does not initialise; the library is then not initialised.
    void restart();

    // Terminates the library when it is initialised; any failure is ignored. No port
    // opened through it is usable afterwards.
    void terminate() noexcept;

    bool is_initialised() const { return initialised_; }

  private:
    bool initialised_ = false;
};

}  // namespace sorvane::midi
