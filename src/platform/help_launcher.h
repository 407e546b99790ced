#pragma once

#include "platform/platform_services.h"

#include <QString>

namespace quillane {

// The hourglass for as long as a network test, and what it decides, takes.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The help site's base address, ending in "/": the address the build was configured with, else
// the help pages shipped with the program as a file address.
QString HelpSiteUrl(const FileLocations& files);

// What a help command hands to the launcher for one page of the site ("welcome/",
// "latest-version/"): one space, then the page's address. The page is the one in the interface
// language (<language>/<page> of the site) for French, Spanish and Dutch; the English one for the
// English variants, and when the shipped pages hold no translation of it.
QString HelpPageCommand(const QString& siteUrl, const QString& page);

// Opens the address of a command text in the user's browser through xdg-open, with the address
// as its one argument and the current directory as its working directory. A web address needs
// a network: without one the user is told so and nothing starts. A browser started earlier is
// left alone, since ending it would close the user's other pages. The browser's output goes to
// the null device, not to the ruler's terminal; when xdg-open cannot start or fails, a message
// in the interface language gives the address to open by hand.
void LaunchBrowser(const QString& commandText, const PlatformServices& services);

} // namespace quillane
