/*
 * Defines the one settings object that the whole process shares.
 */
#include "filelayer/file_settings.h"

namespace filelayer {

FileLayerSettings fileLayerSettings;

}  // namespace filelayer
