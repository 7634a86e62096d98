// The fourteen full-screen pictures SKW3 carries, compiled from the .pic files
// beside this header.
#pragma once

#include <cstdint>

namespace skw::pictures {

enum class Picture {
  FarewellBanner,
  PagerScreen,
  ArtistFormScreen,
  CourierFormScreen,
  DistSiteFormScreen,
  WriterFormScreen,
  MenuScreen2,
  MenuScreen1,
  HelpScreen,
  MenuScreen3,
  MenuScreen5,
  ArtworkScreen,
  MenuScreen4,
  StyleChooserScreen
};

// The picture's stored form: width, height and length words, then its cells.
const std::uint8_t* StoredPicture(Picture picture);

}  // namespace skw::pictures
