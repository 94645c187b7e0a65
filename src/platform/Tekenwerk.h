#pragma once

// The drawing that Qt's raster engine does for the GUI thread.
namespace Tekenwerk {

// From here on the raster engine fills on the GUI thread itself, where it
// would spread every tall fill over Qt's global thread pool.
void opEigenDraad();

} // namespace Tekenwerk
