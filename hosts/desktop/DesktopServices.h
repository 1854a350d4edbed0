#pragma once

class DesktopAdPresenter;

// Installs the desktop's stand-ins for what a phone provides: native services (notifications,
// analytics), billing, sharing, the ad networks, the video-reward plug-in and the audio device.
// Headless sessions get the virtual audio backend. The presenter must outlive the ad networks.
void installDesktopServices(DesktopAdPresenter& adPresenter, bool headless);

// Drops what installDesktopServices put in place (tests between cases).
void uninstallDesktopServices();
