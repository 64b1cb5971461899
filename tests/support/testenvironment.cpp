#include "testenvironment.h"

#include "testinstallation.h"

QString TestEnvironment::artifactsDir() const { return TestInstallation::artifactsDirectory(); }
