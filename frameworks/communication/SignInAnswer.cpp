/*
 * Binds the sign-in answer's "sessionId" key to its field, in one table built on first use.
 */
#include "frameworks/communication/SignInAnswer.h"

const entity::FieldTable<SignInAnswer_R>& SignInAnswer_R::fields() {
    using M = SignInAnswer_R;
    static const entity::FieldTable<M> table{
        entity::field<&M::sessionId_>("sessionId"),
    };
    return table;
}
