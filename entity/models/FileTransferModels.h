#pragma once

// Files that travel beside the messages: a transfer request with its answer, and the result of one upload.

#include <cstdint>
#include <memory>

#include "entity/Fields.h"

// Where the transferred files belong.
class RP_FileUpDownLoad_DestInfo_S : public entity::ModelBase<RP_FileUpDownLoad_DestInfo_S> {
  public:
    ENTITY_MODEL(RP_FileUpDownLoad_DestInfo_S)
    ENTITY_FIELD(entity::OptionalNumber, msgID, setMsgID)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(entity::OptionalNumber, gTY, setGTY)
    ENTITY_FIELD(entity::Text, gID, setGID)

  public:
    static const entity::FieldTable<RP_FileUpDownLoad_DestInfo_S>& fields();
};

// One file of a transfer request; its id travels under "id".
class RP_FileUpDownLoad_File_S : public entity::ModelBase<RP_FileUpDownLoad_File_S> {
  public:
    ENTITY_MODEL(RP_FileUpDownLoad_File_S)
    ENTITY_FIELD(int64_t, uId, setUId)
    ENTITY_FIELD(entity::Text, fId, setFId)
    ENTITY_FIELD(entity::Text, name, setName)
    ENTITY_FIELD(entity::Text, path, setPath)
    ENTITY_FIELD(entity::OptionalNumber, sType, setSType)
    ENTITY_FIELD(entity::OptionalNumber, tSize, setTSize)
    ENTITY_FIELD(int32_t, idx, setIdx)
    ENTITY_FIELD(entity::OptionalNumber, sLen, setSLen)
    ENTITY_FIELD(entity::OptionalNumber, len, setLen)
    ENTITY_FIELD(bool, isMobile, setIsMobile)

  public:
    static const entity::FieldTable<RP_FileUpDownLoad_File_S>& fields();
};

// Request body of a file transfer: destination and files.
class RP_FileUpDownLoadRequest_S : public entity::ModelBase<RP_FileUpDownLoadRequest_S> {
  public:
    ENTITY_MODEL(RP_FileUpDownLoadRequest_S)
    ENTITY_FIELD(int32_t, dest, setDest)
    ENTITY_FIELD(std::shared_ptr<RP_FileUpDownLoad_DestInfo_S>, destInfo, setDestInfo)
    ENTITY_FIELD(entity::OptionalModelList<RP_FileUpDownLoad_File_S>, files, setFiles)

  public:
    static const entity::FieldTable<RP_FileUpDownLoadRequest_S>& fields();
};

// One file of a transfer answer. Its "msg" is the base's member, held as a text: a number arrives as
// its decimal text and null as none.
class RP_FileUpDownLoad_File_R : public entity::ModelBase<RP_FileUpDownLoad_File_R> {
  public:
    ENTITY_MODEL(RP_FileUpDownLoad_File_R)
    ENTITY_FIELD(int64_t, uId, setUId)
    ENTITY_FIELD(entity::Text, ip, setIp)
    ENTITY_FIELD(int32_t, port, setPort)
    ENTITY_FIELD(int32_t, res, setRes)

  public:
    entity::Text msg() const;
    void setMsg(entity::Text value);

    static const entity::FieldTable<RP_FileUpDownLoad_File_R>& fields();
};

// Answer of a file transfer request: one entry per file.
class RP_FileUpDownLoadRequest_R : public entity::ModelBase<RP_FileUpDownLoadRequest_R> {
  public:
    ENTITY_MODEL(RP_FileUpDownLoadRequest_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_FileUpDownLoad_File_R>, files, setFiles)

  public:
    static const entity::FieldTable<RP_FileUpDownLoadRequest_R>& fields();
};

// The result of one upload.
class RP_FileUpLoad_Result_R : public entity::ModelBase<RP_FileUpLoad_Result_R> {
  public:
    ENTITY_MODEL(RP_FileUpLoad_Result_R)
    ENTITY_FIELD(entity::Text, uniqueFileName, setUniqueFileName)
    ENTITY_FIELD(int64_t, rLen, setRLen)
    ENTITY_FIELD(int32_t, errCode, setErrCode)
    ENTITY_FIELD(entity::Text, errMsg, setErrMsg)

  public:
    static const entity::FieldTable<RP_FileUpLoad_Result_R>& fields();
};
