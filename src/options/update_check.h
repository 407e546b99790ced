#pragma once

#include <QString>

namespace quillane {

// The update server the build was configured with: scheme, host, optional port, no final "/".
QString ConfiguredUpdateServerUrl();

// The address of the published version file on a server.
QString VersionFileUrl(const QString& updateServerUrl);

// A translated message with its one "%s" replaced by a value, which is taken as it is.
QString FillIn(const QString& translated, const QString& value);

} // namespace quillane
