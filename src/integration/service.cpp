#include "integration/service.h"

namespace orvane {

std::string update_service_base() { return ORVANE_UPDATE_SERVICE; }
std::string installer_signer() { return ORVANE_INSTALLER_SIGNER; }

}  // namespace orvane
