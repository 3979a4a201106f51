// What tells the two programs apart beyond their code paths: the name under which the program
// keeps its settings and files, and the version its start banner shows. One source tree builds
// both; the partner edition is compiled with VELTO_EDITION_MIREL.
#pragma once

namespace ClientEdition {

#ifdef VELTO_EDITION_MIREL
inline constexpr char ApplicationName[] = "MirelClient";
inline constexpr char Version[] = "3.1.1";
#else
inline constexpr char ApplicationName[] = "Brivo_client";
inline constexpr char Version[] = "3.2.1";
#endif

} // namespace ClientEdition
