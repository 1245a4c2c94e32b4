/*
 * Checks the file that stores the answer about photo access, by writing it directly and reading it
 * through the platform code, then by a round trip through both platform functions. A missing file
 * means the question is still open, while content or a file type that cannot be understood counts
 * as denied.
 */
#include <string>

#include <gtest/gtest.h>

#include "Platform/PhotoGrant.h"
#include "support/TempHome.h"

namespace {

using platform::PhotoAccess;
using testing_support::TempHome;

TEST(PhotoGrant, TheFileHoldsOneWordAndAnythingElseIsDenied) {
  TempHome home;
  EXPECT_EQ(platform::photoGrantFile(),
            (home.root() / "home/.config/app.velmora.zwilbrumo/photos-access").string());
  EXPECT_EQ(platform::readPhotoGrant(), PhotoAccess::notDetermined) << "no file yet";

  // Blanks and line ends around the word are dropped, but case counts and nothing may follow it.
  // An empty file is denied, unlike a missing one.
  struct Case {
    const char* content;
    PhotoAccess access;
  } cases[] = {
      {"authorized", PhotoAccess::authorized},
      {"authorized\n", PhotoAccess::authorized},
      {"  limited \r\n", PhotoAccess::limited},
      {"restricted", PhotoAccess::restricted},
      {"denied", PhotoAccess::denied},
      {"Authorized", PhotoAccess::denied},
      {"", PhotoAccess::denied},
      {"authorized please", PhotoAccess::denied},
      {"\xff\xfe garbage \x01", PhotoAccess::denied},
  };
  for (const Case& c : cases) {
    testing_support::writeFile(platform::photoGrantFile(), c.content);
    EXPECT_EQ(platform::readPhotoGrant(), c.access) << "content: " << c.content;
  }
}

TEST(PhotoGrant, AnswersAreWrittenWholeAndPrivate) {
  TempHome home;
  for (PhotoAccess a : {PhotoAccess::authorized, PhotoAccess::limited, PhotoAccess::denied,
                        PhotoAccess::restricted}) {
    platform::writePhotoGrant(a);
    EXPECT_EQ(platform::readPhotoGrant(), a);
  }
  EXPECT_EQ(testing_support::modeOf(platform::photoGrantFile()), 0600u);
  EXPECT_EQ(testing_support::modeOf(home.root() / "home/.config/app.velmora.zwilbrumo"), 0700u);
  // This state is expressed by having no file, so it cannot be written.
  EXPECT_THROW(platform::writePhotoGrant(PhotoAccess::notDetermined), std::logic_error);
}

TEST(PhotoGrant, AFolderInThePlaceOfTheFileReadsAsDenied) {
  TempHome home;
  // Creates a folder under the file's own name. It must not pass for a missing file, which would
  // read as notDetermined.
  std::filesystem::create_directories(platform::photoGrantFile());
  EXPECT_EQ(platform::readPhotoGrant(), PhotoAccess::denied);
  EXPECT_THROW(platform::writePhotoGrant(PhotoAccess::authorized), std::exception);
}

}  // namespace
