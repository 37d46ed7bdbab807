#pragma once

// What a sign-in answer carries beside the sign-in record: the session the server opened. Its
// message is the base's "msg".

#include "entity/Fields.h"

class SignInAnswer_R : public entity::ModelBase<SignInAnswer_R> {
  public:
    ENTITY_MODEL(SignInAnswer_R)
    ENTITY_FIELD(entity::Text, sessionId, setSessionId)

  public:
    static const entity::FieldTable<SignInAnswer_R>& fields();
};
