/*
 * Every shorter constructor delegates to the four-argument one. A row built without content gets
 * an empty string, and a row built without the flag is editable.
 */
#include "core/ProfileData.h"

ProfileData::ProfileData(std::string imageName, std::string title)
    : ProfileData(std::move(imageName), std::move(title), std::string(), true) {}

ProfileData::ProfileData(std::string imageName, std::string title, std::string content)
    : ProfileData(std::move(imageName), std::move(title), std::move(content), true) {}

ProfileData::ProfileData(std::string imageName, std::string title, std::string content, bool userEditable)
    : imageName(std::move(imageName)),
      title(std::move(title)),
      content(std::move(content)),
      userEditable(userEditable) {}
