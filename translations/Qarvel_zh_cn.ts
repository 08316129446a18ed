<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CElementControl</name>
    <message>
        <source>main control</source>
        <translation>主控</translation>
    </message>
    <message>
        <source>motion control</source>
        <translation>运动控制</translation>
    </message>
    <message>
        <source>energy</source>
        <translation>能源</translation>
    </message>
    <message>
        <source>navagation senser</source>
        <translation>导航传感器</translation>
    </message>
    <message>
        <source>navigation lib</source>
        <translation>导航库</translation>
    </message>
    <message>
        <source>sucure senser</source>
        <translation>安全传感器</translation>
    </message>
    <message>
        <source>tray err</source>
        <translation>托盘错误</translation>
    </message>
    <message>
        <source>maintenance</source>
        <translation>维护</translation>
    </message>
    <message>
        <source>energy maintenance</source>
        <translation>电池维护</translation>
    </message>
    <message>
        <source>charge no allow</source>
        <translation>禁止充电</translation>
    </message>
    <message>
        <source>cago exist</source>
        <translation>有货</translation>
    </message>
    <message>
        <source>tray board not online</source>
        <translation>托盘板离线</translation>
    </message>
    <message>
        <source>cargo sensor err</source>
        <translation>货物传感器错误</translation>
    </message>
    <message>
        <source>cargo board not online</source>
        <translation>货物板离线</translation>
    </message>
    <message>
        <source>line laser calib err</source>
        <translation>线激光标定错误</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>nomarl</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>not report</source>
        <translation>未上报</translation>
    </message>
    <message>
        <source>task finished</source>
        <translation>任务完成</translation>
    </message>
    <message>
        <source>task execute</source>
        <translation>任务执行</translation>
    </message>
    <message>
        <source>task unusal</source>
        <translation>任务异常</translation>
    </message>
    <message>
        <source>task idle</source>
        <translation>任务空闲</translation>
    </message>
    <message>
        <source>robot stop</source>
        <translation>机器人停止</translation>
    </message>
    <message>
        <source>up and down pod</source>
        <translation>升降货架</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充电中</translation>
    </message>
    <message>
        <source>arc go</source>
        <translation>弧线行走</translation>
    </message>
    <message>
        <source>full charing</source>
        <translation>已充满</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>pod identified</source>
        <translation>货架已识别</translation>
    </message>
    <message>
        <source>pod offset large</source>
        <translation>货架偏移过大</translation>
    </message>
    <message>
        <source>motion err</source>
        <translation>运动错误</translation>
    </message>
    <message>
        <source>pod mismatch</source>
        <translation>货架不匹配</translation>
    </message>
    <message>
        <source>lift err</source>
        <translation>顶升错误</translation>
    </message>
    <message>
        <source>charge status err</source>
        <translation>充电状态错误</translation>
    </message>
    <message>
        <source>charge err</source>
        <translation>充电错误</translation>
    </message>
    <message>
        <source>charging comm err</source>
        <translation>充电通信错误</translation>
    </message>
    <message>
        <source>charging direction err</source>
        <translation>充电方向错误</translation>
    </message>
    <message>
        <source>zor cmd err</source>
        <translation>ZOR指令错误</translation>
    </message>
    <message>
        <source>lift pod err</source>
        <translation>顶升货架错误</translation>
    </message>
    <message>
        <source>pod lost</source>
        <translation>货架丢失</translation>
    </message>
    <message>
        <source>lift pod offset large</source>
        <translation>顶升货架偏移过大</translation>
    </message>
    <message>
        <source>lift pod not in lock area</source>
        <translation>顶升货架不在锁定区</translation>
    </message>
    <message>
        <source>lift pod not allow improve</source>
        <translation>顶升货架不允许校正</translation>
    </message>
    <message>
        <source>pod offset beyond improve</source>
        <translation>货架偏移超出校正范围</translation>
    </message>
    <message>
        <source>lift battery low</source>
        <translation>电量低无法顶升</translation>
    </message>
    <message>
        <source>retreat charge err</source>
        <translation>退出充电错误</translation>
    </message>
    <message>
        <source>monition err lift</source>
        <translation>顶升监控错误</translation>
    </message>
    <message>
        <source>lock area fail</source>
        <translation>锁定区域失败</translation>
    </message>
    <message>
        <source>charge connect err</source>
        <translation>充电连接错误</translation>
    </message>
    <message>
        <source>rotate lock temp fail</source>
        <translation>旋转锁定暂时失败</translation>
    </message>
    <message>
        <source>switch code err</source>
        <translation>切换码错误</translation>
    </message>
    <message>
        <source>Abnormal Yaw</source>
        <translation>偏航异常</translation>
    </message>
    <message>
        <source>Display Operating</source>
        <translation>显示屏操作中</translation>
    </message>
    <message>
        <source>Rotate Lock Always Fail</source>
        <translation>旋转锁定持续失败</translation>
    </message>
    <message>
        <source>Pod Clogged Rotate</source>
        <translation>货架阻碍旋转</translation>
    </message>
    <message>
        <source>Excessive Discharge Current</source>
        <translation>放电电流过大</translation>
    </message>
    <message>
        <source>tray running</source>
        <translation>托盘运行中</translation>
    </message>
    <message>
        <source>can move and refuse task</source>
        <translation>可移动但拒绝任务</translation>
    </message>
    <message>
        <source>tray num 0</source>
        <translation>托盘数为0</translation>
    </message>
    <message>
        <source>tray num dismatch</source>
        <translation>托盘数不匹配</translation>
    </message>
    <message>
        <source>tray up timeout</source>
        <translation>托盘上升超时</translation>
    </message>
    <message>
        <source>tray down timeout</source>
        <translation>托盘下降超时</translation>
    </message>
    <message>
        <source>roll running</source>
        <translation>滚筒运行中</translation>
    </message>
    <message>
        <source>Docking Rolling Failure</source>
        <translation>对接滚动失败</translation>
    </message>
    <message>
        <source>Drive Instruction Error</source>
        <translation>驱动指令错误</translation>
    </message>
    <message>
        <source>Transmission Timeout</source>
        <translation>传输超时</translation>
    </message>
    <message>
        <source>Bins Not Match</source>
        <translation>料箱不匹配</translation>
    </message>
    <message>
        <source>Docking Fine Tuning</source>
        <translation>对接微调中</translation>
    </message>
    <message>
        <source>Docking Adjustment Failed</source>
        <translation>对接调整失败</translation>
    </message>
    <message>
        <source>AGV Working</source>
        <translation>AGV工作中</translation>
    </message>
    <message>
        <source>Wait Reset Active</source>
        <translation>等待复位激活</translation>
    </message>
    <message>
        <source>Work Action Fail</source>
        <translation>作业动作失败</translation>
    </message>
    <message>
        <source>Obstacle start</source>
        <translation>避障开始</translation>
    </message>
    <message>
        <source>Obstacle</source>
        <translation>避障</translation>
    </message>
    <message>
        <source>invalid Path</source>
        <translation>路径无效</translation>
    </message>
    <message>
        <source>Obstacle end</source>
        <translation>避障结束</translation>
    </message>
    <message>
        <source>lift up move</source>
        <translation>顶升移动</translation>
    </message>
    <message>
        <source>not axial move</source>
        <translation>非轴向移动</translation>
    </message>
    <message>
        <source>not autochihonous lift</source>
        <translation>非自主顶升</translation>
    </message>
    <message>
        <source>diagonal get pod</source>
        <translation>斜向取货架</translation>
    </message>
    <message>
        <source>cruve num err</source>
        <translation>曲线数错误</translation>
    </message>
    <message>
        <source>cannot rotate under pod</source>
        <translation>货架下不可旋转</translation>
    </message>
    <message>
        <source>no rotate</source>
        <translation>不可旋转</translation>
    </message>
    <message>
        <source>Task Angle Anomaly</source>
        <translation>任务角度异常</translation>
    </message>
    <message>
        <source>Sensor Checking</source>
        <translation>传感器检测中</translation>
    </message>
    <message>
        <source>Pod Info Lost</source>
        <translation>货架信息丢失</translation>
    </message>
    <message>
        <source>Fork Z Position Error</source>
        <translation>货叉Z位置错误</translation>
    </message>
    <message>
        <source>Fork XY Locate Error</source>
        <translation>货叉XY定位错误</translation>
    </message>
    <message>
        <source>Fork Cell State Error</source>
        <translation>货叉储位状态错误</translation>
    </message>
    <message>
        <source>Fork Act Cmd Error</source>
        <translation>货叉动作指令错误</translation>
    </message>
    <message>
        <source>Fork Get Fail</source>
        <translation>货叉取货失败</translation>
    </message>
    <message>
        <source>Fork Action Fail</source>
        <translation>货叉动作失败</translation>
    </message>
    <message>
        <source>Fork Cell Box Lost</source>
        <translation>货叉储位料箱丢失</translation>
    </message>
    <message>
        <source>self checking</source>
        <translation>自检中</translation>
    </message>
    <message>
        <source>self check failed</source>
        <translation>自检失败</translation>
    </message>
    <message>
        <source>Zero Detection Failed</source>
        <translation>零点检测失败</translation>
    </message>
    <message>
        <source>SDKMap Switching</source>
        <translation>SDK地图切换中</translation>
    </message>
    <message>
        <source>Slam Loacte Failed</source>
        <translation>SLAM定位失败</translation>
    </message>
    <message>
        <source>Slam Map Not Ready</source>
        <translation>SLAM地图未就绪</translation>
    </message>
    <message>
        <source>Power Status Start</source>
        <translation>电源状态开始</translation>
    </message>
    <message>
        <source>standby move</source>
        <translation>待机模式</translation>
    </message>
    <message>
        <source>low power move</source>
        <translation>低电量模式</translation>
    </message>
    <message>
        <source>nomal sleep move</source>
        <translation>正常休眠模式</translation>
    </message>
    <message>
        <source>exception sleep move</source>
        <translation>异常休眠模式</translation>
    </message>
    <message>
        <source>battery level too low</source>
        <translation>电量过低</translation>
    </message>
    <message>
        <source>robot move</source>
        <translation>机器人移动</translation>
    </message>
    <message>
        <source>strat charge</source>
        <translation>开始充电</translation>
    </message>
    <message>
        <source>stop charge</source>
        <translation>停止充电</translation>
    </message>
    <message>
        <source>retreat</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>lift up</source>
        <translation>顶升</translation>
    </message>
    <message>
        <source>rotate pod</source>
        <translation>旋转货架</translation>
    </message>
    <message>
        <source>put down</source>
        <translation>放下</translation>
    </message>
    <message>
        <source>ele lift up</source>
        <translation>电梯顶升</translation>
    </message>
    <message>
        <source>ele put down</source>
        <translation>电梯放下</translation>
    </message>
    <message>
        <source>standing wait</source>
        <translation>原地等待</translation>
    </message>
    <message>
        <source>roll</source>
        <translation>滚筒</translation>
    </message>
    <message>
        <source>IO control</source>
        <translation>IO控制</translation>
    </message>
    <message>
        <source>detect pod</source>
        <translation>检测货架</translation>
    </message>
    <message>
        <source>slef check</source>
        <translation>自检</translation>
    </message>
    <message>
        <source>waybill task</source>
        <translation>运单任务</translation>
    </message>
    <message>
        <source>push box</source>
        <translation>推箱</translation>
    </message>
    <message>
        <source>pop box</source>
        <translation>取箱</translation>
    </message>
    <message>
        <source>box move</source>
        <translation>料箱移动</translation>
    </message>
    <message>
        <source>req passport</source>
        <translation>申请通行证</translation>
    </message>
    <message>
        <source>lock area</source>
        <translation>锁定区域</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>维护</translation>
    </message>
    <message>
        <source>Leisure</source>
        <translation>空闲</translation>
    </message>
</context>
<context>
    <name>CLoginWindow</name>
    <message>
        <source>Tamsel-A</source>
        <translation>Tamsel-A</translation>
    </message>
    <message>
        <source>ZOR-B</source>
        <translation>ZOR-B</translation>
    </message>
    <message>
        <source>ZOR-C</source>
        <translation>ZOR-C</translation>
    </message>
    <message>
        <source>ZOR-D</source>
        <translation>ZOR-D</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Qarvel Robotics</source>
        <translation>Qarvel 机器人</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>ECS</source>
        <translation>ECS</translation>
    </message>
    <message>
        <source>Service Msg</source>
        <translation>服务信息</translation>
    </message>
    <message>
        <source>Please Input IP.</source>
        <translation>请输入IP。</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Please Input UserName.</source>
        <translation>请输入用户名。</translation>
    </message>
    <message>
        <source>Please Input Password.</source>
        <translation>请输入密码。</translation>
    </message>
    <message>
        <source>The address of service is empty.</source>
        <translation>服务地址为空。</translation>
    </message>
    <message>
        <source>The Port of service is empty.</source>
        <translation>服务端口为空。</translation>
    </message>
    <message>
        <source>User is empty.</source>
        <translation>用户名为空。</translation>
    </message>
    <message>
        <source>Pwd is empty.</source>
        <translation>密码为空。</translation>
    </message>
    <message>
        <source>The maximum size of the username is 16 bits.</source>
        <translation>用户名最长16位。</translation>
    </message>
    <message>
        <source>Please Input Invalid Username.</source>
        <translation>请输入有效的用户名。</translation>
    </message>
    <message>
        <source>The Password is not chinese.</source>
        <translation>密码不能包含中文。</translation>
    </message>
    <message>
        <source>The IP is not chinese.</source>
        <translation>IP不能包含中文。</translation>
    </message>
    <message>
        <source>The port range is 1 to 65535.</source>
        <translation>端口范围为1到65535。</translation>
    </message>
    <message>
        <source>The format of service Ip address is Invalid.</source>
        <translation>服务IP地址格式无效。</translation>
    </message>
    <message>
        <source>The login history was not saved</source>
        <translation>登录记录未保存</translation>
    </message>
    <message>
        <source>Network Request failed</source>
        <translation>网络请求失败</translation>
    </message>
    <message>
        <source>Server exception.</source>
        <translation>服务器异常。</translation>
    </message>
    <message>
        <source>Webserver api uninit.</source>
        <translation>Web服务接口未初始化。</translation>
    </message>
    <message>
        <source>On Logining</source>
        <translation>正在登录</translation>
    </message>
    <message>
        <source>IP address is not valid.</source>
        <translation>IP地址无效。</translation>
    </message>
</context>
<context>
    <name>CPlatformTypeWindow</name>
    <message>
        <source>Platform Select</source>
        <translation>平台选择</translation>
    </message>
    <message>
        <source>Tamsel-A</source>
        <translation>Tamsel-A</translation>
    </message>
    <message>
        <source>ZOR-B</source>
        <translation>ZOR-B</translation>
    </message>
    <message>
        <source>ZOR-C</source>
        <translation>ZOR-C</translation>
    </message>
    <message>
        <source>ZOR-D</source>
        <translation>ZOR-D</translation>
    </message>
    <message>
        <source>The login history was not saved</source>
        <translation>登录记录未保存</translation>
    </message>
</context>
<context>
    <name>CTaskControl</name>
    <message>
        <source>task init</source>
        <translation>任务初始化</translation>
    </message>
    <message>
        <source>procing</source>
        <translation>处理中</translation>
    </message>
    <message>
        <source>Notify in light up</source>
        <translation>已通知亮灯</translation>
    </message>
    <message>
        <source>Status sended</source>
        <translation>状态已发送</translation>
    </message>
    <message>
        <source>Executing</source>
        <translation>执行中</translation>
    </message>
    <message>
        <source>Move away notified</source>
        <translation>已通知移走</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Assign Success</source>
        <translation>分配成功</translation>
    </message>
    <message>
        <source>task continue</source>
        <translation>任务继续</translation>
    </message>
    <message>
        <source>Arrived</source>
        <translation>已到达</translation>
    </message>
    <message>
        <source>Picking</source>
        <translation>拣选中</translation>
    </message>
    <message>
        <source>Out notify close sow bit</source>
        <translation>出口通知关闭播种位</translation>
    </message>
    <message>
        <source>Pick Success</source>
        <translation>拣选成功</translation>
    </message>
    <message>
        <source>finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Cancel sended</source>
        <translation>取消已发送</translation>
    </message>
    <message>
        <source>Cancel procing</source>
        <translation>取消处理中</translation>
    </message>
    <message>
        <source>cancel finish</source>
        <translation>取消完成</translation>
    </message>
    <message>
        <source>Force cancel pre</source>
        <translation>强制取消预处理</translation>
    </message>
    <message>
        <source>Force cancel</source>
        <translation>强制取消</translation>
    </message>
    <message>
        <source>Force cancel procing</source>
        <translation>强制取消处理中</translation>
    </message>
    <message>
        <source>Force cancel fini</source>
        <translation>强制取消完成</translation>
    </message>
    <message>
        <source>Wait Issue</source>
        <translation>等待下发</translation>
    </message>
    <message>
        <source>waiting sended</source>
        <translation>等待发送</translation>
    </message>
    <message>
        <source>cancel pre</source>
        <translation>取消预处理</translation>
    </message>
    <message>
        <source>pause to apply</source>
        <translation>暂停申请</translation>
    </message>
    <message>
        <source>Apply to Lift Suceessed</source>
        <translation>申请电梯成功</translation>
    </message>
    <message>
        <source>arrive to lift</source>
        <translation>到达电梯</translation>
    </message>
    <message>
        <source>lift procing</source>
        <translation>电梯处理中</translation>
    </message>
    <message>
        <source>Resume Sended</source>
        <translation>恢复已发送</translation>
    </message>
    <message>
        <source>force cancl procing</source>
        <translation>强制取消处理中</translation>
    </message>
    <message>
        <source>temp cancel fini</source>
        <translation>临时取消完成</translation>
    </message>
    <message>
        <source>In task</source>
        <translation>入库任务</translation>
    </message>
    <message>
        <source>Out task</source>
        <translation>出库任务</translation>
    </message>
    <message>
        <source>Adjust task</source>
        <translation>调整任务</translation>
    </message>
    <message>
        <source>go workbench</source>
        <translation>去工作台</translation>
    </message>
    <message>
        <source>ExecuteTask</source>
        <translation>执行任务</translation>
    </message>
    <message>
        <source>turn task</source>
        <translation>转面任务</translation>
    </message>
    <message>
        <source>back task</source>
        <translation>回库任务</translation>
    </message>
    <message>
        <source>tempback task</source>
        <translation>临时回库任务</translation>
    </message>
    <message>
        <source>init to storage</source>
        <translation>初始化入库</translation>
    </message>
    <message>
        <source>retry back task</source>
        <translation>重试回库任务</translation>
    </message>
    <message>
        <source>pick single</source>
        <translation>单件拣选</translation>
    </message>
    <message>
        <source>ori adjust</source>
        <translation>方向调整</translation>
    </message>
    <message>
        <source>move robot</source>
        <translation>移动机器人</translation>
    </message>
    <message>
        <source>move pod</source>
        <translation>移动货架</translation>
    </message>
    <message>
        <source>lift transport pod</source>
        <translation>电梯运送货架</translation>
    </message>
    <message>
        <source>drop pod</source>
        <translation>放下货架</translation>
    </message>
    <message>
        <source>move out pod</source>
        <translation>移出货架</translation>
    </message>
    <message>
        <source>convey task</source>
        <translation>输送任务</translation>
    </message>
    <message>
        <source>lift task</source>
        <translation>电梯任务</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>plat task</source>
        <translation>平台任务</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
</context>
<context>
    <name>CVideoRecordWidget</name>
    <message>
        <source>VideoRecord</source>
        <translation>录像</translation>
    </message>
</context>
<context>
    <name>Palette</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAboutWindow</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Qarvel Client</source>
        <translation>Qarvel 客户端</translation>
    </message>
    <message>
        <source>Xovrobot website </source>
        <translation>Xovrobot 官网 </translation>
    </message>
    <message>
        <source>Contact us</source>
        <translation>联系我们</translation>
    </message>
    <message>
        <source>Technical support</source>
        <translation>技术支持</translation>
    </message>
    <message>
        <source>License information</source>
        <translation>许可信息</translation>
    </message>
    <message>
        <source>Warning: this program is protected by copyright law and international treaties. Unauthorized copying or use of this program, or of any part of it, may result in severe civil and criminal penalties.</source>
        <translation>警告：本程序受著作权法和国际条约保护。未经授权复制或使用本程序或其任何部分，可能导致严重的民事和刑事处罚。</translation>
    </message>
    <message>
        <source>Qarvel Robotics Co., Ltd.</source>
        <translation>Qarvel 机器人有限公司</translation>
    </message>
    <message>
        <source>SystemVersion</source>
        <translation>系统版本</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmCenterWindow</name>
    <message>
        <source>Alarm Center</source>
        <translation>告警中心</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>地图</translation>
    </message>
    <message>
        <source>Alarm Type</source>
        <translation>告警类型</translation>
    </message>
    <message>
        <source>Alarm Level</source>
        <translation>告警级别</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Alarm MainType</source>
        <translation>告警大类</translation>
    </message>
    <message>
        <source>Alarm SubType</source>
        <translation>告警小类</translation>
    </message>
    <message>
        <source>More Filter Condition</source>
        <translation>更多筛选条件</translation>
    </message>
    <message>
        <source>PackUp</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Alarm ID</source>
        <translation>告警ID</translation>
    </message>
    <message>
        <source>Alarm Status</source>
        <translation>告警状态</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Alarm Source</source>
        <translation>告警来源</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Alarm Tips</source>
        <translation>告警提示</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Device Alarm</source>
        <translation>设备告警</translation>
    </message>
    <message>
        <source>Sever Alarm</source>
        <translation>服务器告警</translation>
    </message>
    <message>
        <source>Serious</source>
        <translation>严重</translation>
    </message>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>End</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmInfoWidget</name>
    <message>
        <source>New alarm</source>
        <translation>新告警</translation>
    </message>
    <message>
        <source>Current Selected</source>
        <translation>当前选中</translation>
    </message>
    <message>
        <source>Rack</source>
        <translation>货架</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Device Alarm</source>
        <translation>设备告警</translation>
    </message>
    <message>
        <source>Sever Alarm</source>
        <translation>服务器告警</translation>
    </message>
    <message>
        <source>Not Selected Device</source>
        <translation>未选中设备</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmManager</name>
    <message>
        <source>left motor unusual</source>
        <translation>左电机异常</translation>
    </message>
    <message>
        <source>right motor unusual</source>
        <translation>右电机异常</translation>
    </message>
    <message>
        <source>up motor unusual</source>
        <translation>顶升电机异常</translation>
    </message>
    <message>
        <source>unknown unusual</source>
        <translation>未知异常</translation>
    </message>
    <message>
        <source>Device Alarm</source>
        <translation>设备告警</translation>
    </message>
    <message>
        <source>Sever Alarm</source>
        <translation>服务器告警</translation>
    </message>
    <message>
        <source>Charge Alarm</source>
        <translation>充电告警</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmTipsDialog</name>
    <message>
        <source>Alarm deal with Tips</source>
        <translation>告警处理提示</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmTipsXML</name>
    <message>
        <source>1. program upgrade failed, need to restart the burning write MCU program; 
2. attempt to power off reboot.</source>
        <translation>1. 程序升级失败，需要重新烧写MCU程序；
2. 尝试断电重启。</translation>
    </message>
    <message>
        <source>1. survey network.</source>
        <translation>1. 检查网络。</translation>
    </message>
    <message>
        <source>1. all the AGV offline, confirm the network environment, ZOR server, open platform (whether there is a ZOR process running on the server); 
2. single AGV lost cannot be recovered, try to restart the power; 
3. for AGV platform wireless antenna physical frequent connection is normal.</source>
        <translation>1. 所有AGV离线时，确认网络环境、ZOR服务器和开放平台（服务器上是否有ZOR进程在运行）；
2. 单台AGV掉线无法恢复时，尝试重启电源；
3. 检查AGV平台无线天线的物理连接是否正常。</translation>
    </message>
    <message>
        <source>1. parking and waiting for self recovery; 
2. lasts 10 seconds without self recovery (try to close PLC serial print).</source>
        <translation>1. 停车等待自动恢复；
2. 持续10秒仍未自动恢复时（尝试关闭PLC串口打印）。</translation>
    </message>
    <message>
        <source>1. check the serial connection of the main control board; 
2. try to restart AGV.</source>
        <translation>1. 检查主控板的串口连接；
2. 尝试重启AGV。</translation>
    </message>
    <message>
        <source>1. confirm that it is not artificial shutdown, it needs to confirm the battery situation.</source>
        <translation>1. 确认不是人为关机，需要确认电池状况。</translation>
    </message>
    <message>
        <source>1. check the emergency stop button; 
2. release it and recover through urgent stop.</source>
        <translation>1. 检查急停按钮；
2. 松开急停按钮并通过急停恢复。</translation>
    </message>
    <message>
        <source>1. take emergency stop, decentralization manual lifting mechanism, push pull shelf to restart the starting and braking; 
2. investigation of lifting mechanism and the corresponding sensor is normal.</source>
        <translation>1. 按下急停，手动降下顶升机构，推拉货架后重新启动并解除制动；
2. 检查顶升机构及对应传感器是否正常。</translation>
    </message>
    <message>
        <source>1. check the obstacle sensor and clear the way; 
2. try to recover through urgent stop.</source>
        <translation>1. 检查避障传感器并清理通道；
2. 尝试通过急停恢复。</translation>
    </message>
    <message>
        <source>1. try to restart AGV; 
2. if it recurs, contact the maintenance staff.</source>
        <translation>1. 尝试重启AGV；
2. 如果再次出现，请联系维护人员。</translation>
    </message>
    <message>
        <source>1. try to recover through urgent stop.</source>
        <translation>1. 尝试通过急停恢复。</translation>
    </message>
    <message>
        <source>1. try to restart AGV.</source>
        <translation>1. 尝试重启AGV。</translation>
    </message>
    <message>
        <source>1. try to restart AGV and update the AGV firmware.</source>
        <translation>1. 尝试重启AGV并更新AGV固件。</translation>
    </message>
    <message>
        <source>1. try to restart AGV; 
2. modify the acceleration parameters by the client.</source>
        <translation>1. 尝试重启AGV；
2. 通过客户端修改加速度参数。</translation>
    </message>
    <message>
        <source>1. check the battery connection; 
2. try to restart AGV.</source>
        <translation>1. 检查电池连接；
2. 尝试重启AGV。</translation>
    </message>
    <message>
        <source>1. platform has a charging task; 
2. manual charge is used to complete the battery maintenance.</source>
        <translation>1. 平台已有充电任务；
2. 使用手动充电完成电池维护。</translation>
    </message>
    <message>
        <source>1. the environment and the use of battery.</source>
        <translation>1. 检查电池的使用环境和使用情况。</translation>
    </message>
    <message>
        <source>1. check the situation of the charging station; 
2. try to restart the charging station.</source>
        <translation>1. 检查充电桩状况；
2. 尝试重启充电桩。</translation>
    </message>
    <message>
        <source>1. check the charging contacts of AGV and charging station; 
2. try to charge again.</source>
        <translation>1. 检查AGV和充电桩的充电触点；
2. 尝试重新充电。</translation>
    </message>
    <message>
        <source>1. manual charge to complete battery maintenance.</source>
        <translation>1. 手动充电完成电池维护。</translation>
    </message>
    <message>
        <source>1. battery connection and use.</source>
        <translation>1. 检查电池连接和使用情况。</translation>
    </message>
    <message>
        <source>1. check up the lifting mechanism and the sensor.</source>
        <translation>1. 检查顶升机构和传感器。</translation>
    </message>
    <message>
        <source>1. long time video loss will restart the system; 
2. confirms the video connection line.</source>
        <translation>1. 长时间视频丢失将重启系统；
2. 确认视频连接线。</translation>
    </message>
    <message>
        <source>1. check the camera and its connection line; 
2. try to restart AGV.</source>
        <translation>1. 检查相机及其连接线；
2. 尝试重启AGV。</translation>
    </message>
    <message>
        <source>1. check motor, driver connection, power supply; 
2. check whether the wheel, the drive wheel is stuck.</source>
        <translation>1. 检查电机、驱动器连接和电源；
2. 检查车轮、驱动轮是否卡住。</translation>
    </message>
    <message>
        <source>1. try to restart the power supply.</source>
        <translation>1. 尝试重启电源。</translation>
    </message>
    <message>
        <source>1. check motor, driver connection, power supply; 
2. check whether the turntable is stuck.</source>
        <translation>1. 检查电机、驱动器连接和电源；
2. 检查转盘是否卡住。</translation>
    </message>
    <message>
        <source>1. check the ground two-dimensional code; 
2. move AGV back onto the code and recover.</source>
        <translation>1. 检查地面二维码；
2. 将AGV移回二维码上并恢复。</translation>
    </message>
    <message>
        <source>1. beat up to the code, pull up the recovery.</source>
        <translation>1. 将AGV推到二维码上，拉起恢复。</translation>
    </message>
    <message>
        <source>1. search shelf position and shelf two-dimensional code.</source>
        <translation>1. 检查货架位置和货架二维码。</translation>
    </message>
    <message>
        <source>1. check the driver and its connection; 
2. try to restart AGV.</source>
        <translation>1. 检查驱动器及其连接；
2. 尝试重启AGV。</translation>
    </message>
    <message>
        <source>1. view the motor can line connection.</source>
        <translation>1. 检查电机CAN线连接。</translation>
    </message>
    <message>
        <source>1. see if the load is too heavy; 
2. wheel is withheld.</source>
        <translation>1. 检查负载是否过重；
2. 检查车轮是否被卡住。</translation>
    </message>
    <message>
        <source>1. check display and main control connection.</source>
        <translation>1. 检查显示屏与主控的连接。</translation>
    </message>
    <message>
        <source>1. structure parts, empty maintenance data.</source>
        <translation>1. 检查结构件，清空维护数据。</translation>
    </message>
    <message>
        <source>1. check motor, driver connection and power supply.</source>
        <translation>1. 检查电机、驱动器连接和电源。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CApplication</name>
    <message>
        <source>Qarvel Client</source>
        <translation>Qarvel 客户端</translation>
    </message>
    <message>
        <source>the updater could not install it</source>
        <translation>更新程序未能安装</translation>
    </message>
    <message>
        <source>The update could not be installed</source>
        <translation>无法安装更新</translation>
    </message>
    <message>
        <source>%1. It is tried again at the next start.</source>
        <translation>%1。下次启动时将再次尝试。</translation>
    </message>
    <message>
        <source>Display resolution less than %1,are you sure to start the program?</source>
        <translation>显示分辨率低于%1，确定要启动程序吗？</translation>
    </message>
    <message>
        <source>Qarvel client init...</source>
        <translation>Qarvel 客户端初始化...</translation>
    </message>
    <message>
        <source>Loading Base Msg Overtime.</source>
        <translation>加载基础信息超时。</translation>
    </message>
    <message>
        <source>Loading Base Msg failed.</source>
        <translation>加载基础信息失败。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CCameraEditPage</name>
    <message>
        <source>Camera Name</source>
        <translation>相机名称</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>坐标</translation>
    </message>
    <message>
        <source>Show Style</source>
        <translation>显示样式</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Ip Addr</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Passageway</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Camera name is not null</source>
        <translation>相机名称不能为空</translation>
    </message>
    <message>
        <source>User name is not null</source>
        <translation>用户名不能为空</translation>
    </message>
    <message>
        <source>Password is not null</source>
        <translation>密码不能为空</translation>
    </message>
    <message>
        <source>IP input error</source>
        <translation>IP输入错误</translation>
    </message>
    <message>
        <source>Port is not null</source>
        <translation>端口不能为空</translation>
    </message>
    <message>
        <source>Passageway is not null</source>
        <translation>通道不能为空</translation>
    </message>
    <message>
        <source>Port input error:[0,65535]</source>
        <translation>端口输入错误：[0,65535]</translation>
    </message>
    <message>
        <source>Passageway input error:[1,32]</source>
        <translation>通道输入错误：[1,32]</translation>
    </message>
    <message>
        <source>Please make sure that the camera is deleted?</source>
        <translation>确定删除该相机吗？</translation>
    </message>
    <message>
        <source>The cameras were not saved</source>
        <translation>相机未保存</translation>
    </message>
    <message>
        <source>Only save local</source>
        <translation>仅保存到本地</translation>
    </message>
</context>
<context>
    <name>Qarvel::CChargingPileDetailsWidget</name>
    <message>
        <source>ChargingPile Details</source>
        <translation>充电桩详情</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>坐标</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Please confirm whether to discontinue the charging pile and cancel the charging task of the device?</source>
        <translation>确定停用该充电桩并取消设备的充电任务吗？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CChargingPileListWidget</name>
    <message>
        <source>ChargingPile List</source>
        <translation>充电桩列表</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充电中</translation>
    </message>
    <message>
        <source>Leisure</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Please confirm whether to discontinue the charging pile and cancel the charging task of the device?</source>
        <translation>确定停用该充电桩并取消设备的充电任务吗？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CChargingPileUnfoldWidget</name>
    <message>
        <source>Cancel Charger</source>
        <translation>取消充电</translation>
    </message>
    <message>
        <source>Current Position</source>
        <translation>当前位置</translation>
    </message>
    <message>
        <source>More Details</source>
        <translation>更多详情</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>设备详情</translation>
    </message>
</context>
<context>
    <name>Qarvel::CColorDialog</name>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>当前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>The size range 0-79</source>
        <translation>大小范围为0-79</translation>
    </message>
</context>
<context>
    <name>Qarvel::CControlCenterWidget</name>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>All Pause</source>
        <translation>全部暂停</translation>
    </message>
    <message>
        <source>All Continue</source>
        <translation>全部继续</translation>
    </message>
    <message>
        <source>All KnockOff</source>
        <translation>全部下班</translation>
    </message>
    <message>
        <source>Edit KnockOff</source>
        <translation>编辑下班点</translation>
    </message>
    <message>
        <source>Book Boot</source>
        <translation>预约开机</translation>
    </message>
    <message>
        <source>Charging Pile</source>
        <translation>充电桩</translation>
    </message>
    <message>
        <source>All Disable</source>
        <translation>全部禁用</translation>
    </message>
    <message>
        <source>All Enable</source>
        <translation>全部启用</translation>
    </message>
    <message>
        <source>Picking Orifice</source>
        <translation>拣选口</translation>
    </message>
    <message>
        <source>Set PickingOrifice Switch</source>
        <translation>设置拣选口开关</translation>
    </message>
    <message>
        <source>Other Settings</source>
        <translation>其他设置</translation>
    </message>
    <message>
        <source>Edit Map Background</source>
        <translation>编辑地图背景</translation>
    </message>
    <message>
        <source>Update Map Background</source>
        <translation>更新地图背景</translation>
    </message>
    <message>
        <source>RuningParam Set</source>
        <translation>运行参数设置</translation>
    </message>
    <message>
        <source>Edit Camera</source>
        <translation>编辑相机</translation>
    </message>
    <message>
        <source>Update camera info</source>
        <translation>更新相机信息</translation>
    </message>
    <message>
        <source>Update picking orifice info</source>
        <translation>更新拣选口信息</translation>
    </message>
    <message>
        <source>Synchronize DeviceNum</source>
        <translation>同步设备编号</translation>
    </message>
    <message>
        <source>Visit Mode</source>
        <translation>参观模式</translation>
    </message>
    <message>
        <source>All ShutDown</source>
        <translation>全部关机</translation>
    </message>
    <message>
        <source>All KnockOn</source>
        <translation>全部上班</translation>
    </message>
    <message>
        <source>The current operation has not been saved. Is it sure to quit?</source>
        <translation>当前操作尚未保存，确定退出吗？</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Get HoleInfo failed!</source>
        <translation>获取格口信息失败！</translation>
    </message>
    <message>
        <source>Please make sure that all the robots is paused?</source>
        <translation>确定暂停所有机器人吗？</translation>
    </message>
    <message>
        <source>Would you please make sure that all the robots will continue?</source>
        <translation>确定让所有机器人继续吗？</translation>
    </message>
    <message>
        <source>Please make sure that all the charging piles are disabled?</source>
        <translation>确定禁用所有充电桩吗？</translation>
    </message>
    <message>
        <source>Please make sure that the charging pile is all enabled?</source>
        <translation>确定启用所有充电桩吗？</translation>
    </message>
    <message>
        <source>It points less than effective device number, please edit the knock off area.</source>
        <translation>下班点数少于有效设备数，请编辑下班区域。</translation>
    </message>
    <message>
        <source>Would you please make sure that all the robots will knock off?</source>
        <translation>确定让所有机器人下班吗？</translation>
    </message>
    <message>
        <source>Please make sure that all the robots is turned off?</source>
        <translation>确定关闭所有机器人吗？</translation>
    </message>
    <message>
        <source>It points less than effective device number, please edit the knock on area.</source>
        <translation>上班点数少于有效设备数，请编辑上班区域。</translation>
    </message>
    <message>
        <source>Would you please make sure that all the robots will knock on?</source>
        <translation>确定让所有机器人上班吗？</translation>
    </message>
    <message>
        <source>Please make sure that all the picking orifices are closed?</source>
        <translation>确定关闭所有拣选口吗？</translation>
    </message>
    <message>
        <source>Please make sure that all the picking orifices are open?</source>
        <translation>确定打开所有拣选口吗？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CControlMsg</name>
    <message>
        <source>No right to control robots.</source>
        <translation>无权控制机器人。</translation>
    </message>
    <message>
        <source>make sure Remove robot?</source>
        <translation>确定移除机器人吗？</translation>
    </message>
    <message>
        <source>Robot has been Excluded, whether to create a maintenance list?</source>
        <translation>机器人已剔除，是否创建维修单？</translation>
    </message>
    <message>
        <source>The robot is not excluded. Please exclude the equipment first.</source>
        <translation>机器人未剔除，请先剔除设备。</translation>
    </message>
    <message>
        <source>make sure Cancel Charger?</source>
        <translation>确定取消充电吗？</translation>
    </message>
    <message>
        <source>make sure Cancel Task?</source>
        <translation>确定取消任务吗？</translation>
    </message>
    <message>
        <source>Cancel Task Success, ReExcuting Task?</source>
        <translation>取消任务成功，是否重新执行任务？</translation>
    </message>
    <message>
        <source>make sure end task?</source>
        <translation>确定结束任务吗？</translation>
    </message>
    <message>
        <source>make sure Immediately Issued?</source>
        <translation>确定立即下发吗？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CControlOperateWidget</name>
    <message>
        <source>Order Shut Down Time</source>
        <translation>预约关机时间</translation>
    </message>
    <message>
        <source>Current Time</source>
        <translation>当前时间</translation>
    </message>
    <message>
        <source>Set Time</source>
        <translation>设置时间</translation>
    </message>
    <message>
        <source>Order Boot Strap Time</source>
        <translation>预约开机时间</translation>
    </message>
    <message>
        <source>Cancel Time</source>
        <translation>取消预约</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Please select robot</source>
        <translation>请选择机器人</translation>
    </message>
    <message>
        <source>Warn:Shut-down time over 12 hours</source>
        <translation>警告：关机时间超过12小时</translation>
    </message>
    <message>
        <source>Warn:Start-up time over 12 hours</source>
        <translation>警告：开机时间超过12小时</translation>
    </message>
    <message>
        <source>Edit KnockOff</source>
        <translation>编辑下班点</translation>
    </message>
    <message>
        <source>Book Boot</source>
        <translation>预约开机</translation>
    </message>
    <message>
        <source>Set PickingOrifice Switch</source>
        <translation>设置拣选口开关</translation>
    </message>
    <message>
        <source>RuningParam Set</source>
        <translation>运行参数设置</translation>
    </message>
    <message>
        <source>Edit Camera</source>
        <translation>编辑相机</translation>
    </message>
    <message>
        <source>Please make sure that all the cameras are deleted?</source>
        <translation>确定删除所有相机吗？</translation>
    </message>
    <message>
        <source>Robots Number</source>
        <translation>机器人数量</translation>
    </message>
    <message>
        <source>KnockOff Points Number</source>
        <translation>下班点数量</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Clean Up</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The knock-off points were not saved</source>
        <translation>下班点未保存</translation>
    </message>
    <message>
        <source>Set Picking Orifice Switch On</source>
        <translation>打开拣选口</translation>
    </message>
    <message>
        <source>Set Picking Orifice Switch Off</source>
        <translation>关闭拣选口</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>The picking orifices open failed</source>
        <translation>拣选口打开失败</translation>
    </message>
    <message>
        <source>The picking orifices closed failed</source>
        <translation>拣选口关闭失败</translation>
    </message>
    <message>
        <source>Please select picking orifice</source>
        <translation>请选择拣选口</translation>
    </message>
    <message>
        <source>Auto Charging Threshold(%)</source>
        <translation>自动充电阈值(%)</translation>
    </message>
    <message>
        <source>Go Resting Threshold(%)</source>
        <translation>回休息区阈值(%)</translation>
    </message>
    <message>
        <source>Electric Quantity Threshold(%)</source>
        <translation>电量阈值(%)</translation>
    </message>
    <message>
        <source>Max Speed(mm/s)</source>
        <translation>最大速度(mm/s)</translation>
    </message>
    <message>
        <source>If Auto Shut Down</source>
        <translation>是否自动关机</translation>
    </message>
    <message>
        <source>Auto Shut Down Time(h)</source>
        <translation>自动关机时间(h)</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Boot Strap Time</source>
        <translation>开机时间</translation>
    </message>
    <message>
        <source>Auto Shut Down Threshold(%)</source>
        <translation>自动关机阈值(%)</translation>
    </message>
    <message>
        <source>Abnormal Shut Down Time(s)</source>
        <translation>异常关机时间(s)</translation>
    </message>
    <message>
        <source>Weight Threshold(g)</source>
        <translation>重量阈值(g)</translation>
    </message>
    <message>
        <source>Parcels OverTime(ms)</source>
        <translation>包裹超时(ms)</translation>
    </message>
    <message>
        <source>Arm OverTime(ms)</source>
        <translation>机械臂超时(ms)</translation>
    </message>
    <message>
        <source>Auto Charging Threshold cannot be null</source>
        <translation>自动充电阈值不能为空</translation>
    </message>
    <message>
        <source>Go Resting Threshold cannot be null</source>
        <translation>回休息区阈值不能为空</translation>
    </message>
    <message>
        <source>Electric Quantity Threshold cannot be null</source>
        <translation>电量阈值不能为空</translation>
    </message>
    <message>
        <source>Max speed cannot be null</source>
        <translation>最大速度不能为空</translation>
    </message>
    <message>
        <source>Max speed input error:[100,5000]</source>
        <translation>最大速度输入错误：[100,5000]</translation>
    </message>
    <message>
        <source>Auto shutdown time cannot be null</source>
        <translation>自动关机时间不能为空</translation>
    </message>
    <message>
        <source>Auto shutdown end-time can not later than start-time</source>
        <translation>自动关机结束时间不能晚于开始时间</translation>
    </message>
    <message>
        <source>Auto shutdown threshold cannot be null</source>
        <translation>自动关机阈值不能为空</translation>
    </message>
    <message>
        <source>Abnormal shutdown time cannot be null</source>
        <translation>异常关机时间不能为空</translation>
    </message>
    <message>
        <source>Abnormal shutdown time input error:[10,15000]</source>
        <translation>异常关机时间输入错误：[10,15000]</translation>
    </message>
    <message>
        <source>Weight threshold cannot be null</source>
        <translation>重量阈值不能为空</translation>
    </message>
    <message>
        <source>Weight threshold input error:[10,300]</source>
        <translation>重量阈值输入错误：[10,300]</translation>
    </message>
    <message>
        <source>Parcels overtime cannot be null</source>
        <translation>包裹超时不能为空</translation>
    </message>
    <message>
        <source>Parcels overtime input cannot be less than 500</source>
        <translation>包裹超时不能小于500</translation>
    </message>
    <message>
        <source>Arm overtime cannot be null</source>
        <translation>机械臂超时不能为空</translation>
    </message>
    <message>
        <source>Arm overtime input cannot be less than 500</source>
        <translation>机械臂超时不能小于500</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDashboardWidget</name>
    <message>
        <source>Task Count</source>
        <translation>任务统计</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>ExecuteTask</source>
        <translation>执行任务</translation>
    </message>
    <message>
        <source>Wait Execute</source>
        <translation>待执行</translation>
    </message>
    <message>
        <source>Wait Issue</source>
        <translation>等待下发</translation>
    </message>
    <message>
        <source>Wait Resend</source>
        <translation>待重发</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Executing</source>
        <translation>执行中</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充电中</translation>
    </message>
    <message>
        <source>DevWait</source>
        <translation>设备等待</translation>
    </message>
    <message>
        <source>Warehouse Property</source>
        <translation>仓库属性</translation>
    </message>
    <message>
        <source>Average Energy</source>
        <translation>平均电量</translation>
    </message>
    <message>
        <source>Total Bin</source>
        <translation>总库位</translation>
    </message>
    <message>
        <source>Usable Bin</source>
        <translation>可用库位</translation>
    </message>
    <message>
        <source>Hole Number</source>
        <translation>格口数</translation>
    </message>
    <message>
        <source>Usable Hole Number</source>
        <translation>可用格口数</translation>
    </message>
    <message>
        <source>Total Parking Number</source>
        <translation>总停车位</translation>
    </message>
    <message>
        <source>Usable Parking Number</source>
        <translation>可用停车位</translation>
    </message>
    <message>
        <source>Order Count</source>
        <translation>订单统计</translation>
    </message>
    <message>
        <source>Task Num</source>
        <translation>任务数</translation>
    </message>
    <message>
        <source>Order Total</source>
        <translation>订单总数</translation>
    </message>
    <message>
        <source>Abnormity Order</source>
        <translation>异常订单</translation>
    </message>
    <message>
        <source>Device Count</source>
        <translation>设备统计</translation>
    </message>
    <message>
        <source>Robots Number</source>
        <translation>机器人数量</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>维护</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceDetailsWidget</name>
    <message>
        <source>Device Details</source>
        <translation>设备详情</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>翻转</translation>
    </message>
    <message>
        <source>Raise</source>
        <translation>顶升</translation>
    </message>
    <message>
        <source>Goods Zero</source>
        <translation>货物清零</translation>
    </message>
    <message>
        <source>Lower</source>
        <translation>下降</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Go Charger</source>
        <translation>去充电</translation>
    </message>
    <message>
        <source>Create Reorder</source>
        <translation>创建维修单</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>设备IP</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>运行状态</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Extra Status</source>
        <translation>附加状态</translation>
    </message>
    <message>
        <source>Current Position</source>
        <translation>当前位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目标位置</translation>
    </message>
    <message>
        <source>Device Direction</source>
        <translation>设备方向</translation>
    </message>
    <message>
        <source>Waybill No</source>
        <translation>运单号</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>已启用</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任务号</translation>
    </message>
    <message>
        <source>Battery Temperature</source>
        <translation>电池温度</translation>
    </message>
    <message>
        <source>Waybill Time</source>
        <translation>运单时间</translation>
    </message>
    <message>
        <source>Raise CargoPort Name</source>
        <translation>取货口名称</translation>
    </message>
    <message>
        <source>Raise CargoPort No</source>
        <translation>取货口编号</translation>
    </message>
    <message>
        <source>Lower CargoPort Name</source>
        <translation>放货口名称</translation>
    </message>
    <message>
        <source>Lower CargoPort No</source>
        <translation>放货口编号</translation>
    </message>
    <message>
        <source>Rack Direction</source>
        <translation>货架方向</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>货架号</translation>
    </message>
    <message>
        <source>Lift Height</source>
        <translation>顶升高度</translation>
    </message>
    <message>
        <source>Pod Infomation</source>
        <translation>货架信息</translation>
    </message>
    <message>
        <source>Energy Status</source>
        <translation>电量状态</translation>
    </message>
    <message>
        <source>du</source>
        <translation>度</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>wendu</source>
        <translation>℃</translation>
    </message>
    <message>
        <source>waybill task</source>
        <translation>运单任务</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>;</source>
        <translation>；</translation>
    </message>
    <message>
        <source>Task priority setup faild</source>
        <translation>任务优先级设置失败</translation>
    </message>
    <message>
        <source>Cancel Exclude</source>
        <translation>取消剔除</translation>
    </message>
    <message>
        <source>ReMove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Cancel Charger</source>
        <translation>取消充电</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任务</translation>
    </message>
    <message>
        <source>The robot is not create maintain</source>
        <translation>该机器人未创建维修单</translation>
    </message>
    <message>
        <source>Please exclude the equipment first</source>
        <translation>请先剔除设备</translation>
    </message>
    <message>
        <source>target point is invalid!</source>
        <translation>目标点无效！</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceExcludeWidget</name>
    <message>
        <source>Commit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Exclude Device</source>
        <translation>剔除设备</translation>
    </message>
    <message>
        <source>Create Reorder</source>
        <translation>创建维修单</translation>
    </message>
    <message>
        <source>Cancel Exclude</source>
        <translation>取消剔除</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>Exclude Description</source>
        <translation>剔除说明</translation>
    </message>
    <message>
        <source>operater</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Breakdown Description</source>
        <translation>故障描述</translation>
    </message>
    <message>
        <source>Create Person</source>
        <translation>创建人</translation>
    </message>
    <message>
        <source>Cancel Exclude Description</source>
        <translation>取消剔除说明</translation>
    </message>
    <message>
        <source>Please Input Exclude Description.</source>
        <translation>请输入剔除说明。</translation>
    </message>
    <message>
        <source>Please Input Breakdown Description.</source>
        <translation>请输入故障描述。</translation>
    </message>
    <message>
        <source>Please Input Cancle Exclude Description.</source>
        <translation>请输入取消剔除说明。</translation>
    </message>
    <message>
        <source>The input size can not greater than 64.</source>
        <translation>输入长度不能超过64。</translation>
    </message>
    <message>
        <source>Cann&apos;t input special characters.</source>
        <translation>不能输入特殊字符。</translation>
    </message>
    <message>
        <source>No right to control robots.</source>
        <translation>无权控制机器人。</translation>
    </message>
    <message>
        <source>Exclude Robot Fail</source>
        <translation>剔除机器人失败</translation>
    </message>
    <message>
        <source>Cancel Exclude Robot Fail</source>
        <translation>取消剔除机器人失败</translation>
    </message>
    <message>
        <source>Exclude Robot success</source>
        <translation>剔除机器人成功</translation>
    </message>
    <message>
        <source>Cancel Exclude Robot success</source>
        <translation>取消剔除机器人成功</translation>
    </message>
    <message>
        <source>Create Reorder Device fail.</source>
        <translation>创建设备维修单失败。</translation>
    </message>
    <message>
        <source>Create Reorder Device success</source>
        <translation>创建设备维修单成功</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceExportWidget</name>
    <message>
        <source>List Export</source>
        <translation>列表导出</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>维护</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Version</source>
        <translation>设备版本</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Device List</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Export Succ</source>
        <translation>导出成功</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceInfoWidget</name>
    <message>
        <source>Energy</source>
        <translation>电量</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>设备IP</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>设备任务</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>运行状态</translation>
    </message>
    <message>
        <source>Waybill Time</source>
        <translation>运单时间</translation>
    </message>
    <message>
        <source>Extra Status</source>
        <translation>附加状态</translation>
    </message>
    <message>
        <source>Raise CargoPort Name</source>
        <translation>取货口名称</translation>
    </message>
    <message>
        <source>Lower CargoPort Name</source>
        <translation>放货口名称</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目标位置</translation>
    </message>
    <message>
        <source>Raise CargoPort No</source>
        <translation>取货口编号</translation>
    </message>
    <message>
        <source>Lower CargoPort No</source>
        <translation>放货口编号</translation>
    </message>
    <message>
        <source>Waybill No</source>
        <translation>运单号</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任务号</translation>
    </message>
    <message>
        <source>plat task</source>
        <translation>平台任务</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>货架号</translation>
    </message>
    <message>
        <source>Rack Weight</source>
        <translation>货架重量</translation>
    </message>
    <message>
        <source>Cancel Charger</source>
        <translation>取消充电</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任务</translation>
    </message>
    <message>
        <source>Associated LowerCargoPort</source>
        <translation>关联放货口</translation>
    </message>
    <message>
        <source>Associated RaiseCargoPort</source>
        <translation>关联取货口</translation>
    </message>
    <message>
        <source>Associated ChargingPile</source>
        <translation>关联充电桩</translation>
    </message>
    <message>
        <source>Associated Workbench</source>
        <translation>关联工作台</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Associated KeyPoint</source>
        <translation>关联关键点</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceListWidget</name>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Device List</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>维护</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>设备任务</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>运行状态</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>电量</translation>
    </message>
    <message>
        <source>Exclude Person</source>
        <translation>剔除人</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Create Person</source>
        <translation>创建人</translation>
    </message>
    <message>
        <source>Maintain List</source>
        <translation>维修单</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Export Succ!</source>
        <translation>导出成功！</translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation>导出失败！</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceUnfoldWidget</name>
    <message>
        <source>More Details</source>
        <translation>更多详情</translation>
    </message>
    <message>
        <source>Current Position</source>
        <translation>当前位置</translation>
    </message>
    <message>
        <source>Cancel Exclude</source>
        <translation>取消剔除</translation>
    </message>
    <message>
        <source>ReMove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Cancel Charger</source>
        <translation>取消充电</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任务</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>du</source>
        <translation>度</translation>
    </message>
</context>
<context>
    <name>Qarvel::CExcelHelper</name>
    <message>
        <source>The file may not survive a power cut: %1</source>
        <translation>文件已保存，但断电后可能丢失：%1</translation>
    </message>
</context>
<context>
    <name>Qarvel::CExportHeaderView</name>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
</context>
<context>
    <name>Qarvel::CKeyPointListWidget</name>
    <message>
        <source>Key Point</source>
        <translation>关键点</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>设备任务</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>运行状态</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CLabelCopyWidget</name>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>Qarvel::CLockWindow</name>
    <message>
        <source>UnLock</source>
        <translation>解锁</translation>
    </message>
    <message>
        <source>Password is error!</source>
        <translation>密码错误！</translation>
    </message>
</context>
<context>
    <name>Qarvel::CLoginSplaseWidget</name>
    <message>
        <source>Qarvel client init...</source>
        <translation>Qarvel 客户端初始化...</translation>
    </message>
    <message>
        <source>Qarvel Client</source>
        <translation>Qarvel 客户端</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMainWindow</name>
    <message>
        <source>User Manual of Qarvel Client.doc</source>
        <translation>User Manual of Qarvel Client.doc</translation>
    </message>
    <message>
        <source>Cannot find the user manual</source>
        <translation>找不到用户手册</translation>
    </message>
    <message>
        <source>Open failed</source>
        <translation>打开失败</translation>
    </message>
    <message>
        <source>Stop Record Video success</source>
        <translation>停止录像成功</translation>
    </message>
    <message>
        <source>Are you sure close the client?</source>
        <translation>确定关闭客户端吗？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMaintainControl</name>
    <message>
        <source>Network Request failed</source>
        <translation>网络请求失败</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapEditModeWidget</name>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>多边形</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>平移</translation>
    </message>
    <message>
        <source>ReciseAttr</source>
        <translation>修改属性</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>The Mode Must be Roam</source>
        <translation>必须处于漫游模式</translation>
    </message>
    <message>
        <source>No object is selected</source>
        <translation>未选中对象</translation>
    </message>
    <message>
        <source>No right to control robots.</source>
        <translation>无权控制机器人。</translation>
    </message>
    <message>
        <source>please select map point first</source>
        <translation>请先选择地图点</translation>
    </message>
    <message>
        <source>select map point more</source>
        <translation>选择的地图点过多</translation>
    </message>
    <message>
        <source>make sure Set Road Block?</source>
        <translation>确定设置路障吗？</translation>
    </message>
    <message>
        <source>Info is Empty</source>
        <translation>信息为空</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>The map background was not saved</source>
        <translation>地图背景未保存</translation>
    </message>
    <message>
        <source>Only save local</source>
        <translation>仅保存到本地</translation>
    </message>
    <message>
        <source>make sure Cancel Road Block?</source>
        <translation>确定取消路障吗？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapGlobalInfoWidget</name>
    <message>
        <source>Show DeviceInfo</source>
        <translation>显示设备信息</translation>
    </message>
    <message>
        <source>Show TaskInfo</source>
        <translation>显示任务信息</translation>
    </message>
    <message>
        <source>Show Key Point Name</source>
        <translation>显示关键点名称</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapOptionWidget</name>
    <message>
        <source>Show Camera</source>
        <translation>显示相机</translation>
    </message>
    <message>
        <source>Show MapGrid</source>
        <translation>显示地图网格</translation>
    </message>
    <message>
        <source>Show MapPath</source>
        <translation>显示地图路径</translation>
    </message>
    <message>
        <source>Enable Simpleness</source>
        <translation>启用简洁模式</translation>
    </message>
    <message>
        <source>Map Global Info</source>
        <translation>地图全局信息</translation>
    </message>
    <message>
        <source>Edit MapRoad</source>
        <translation>编辑地图道路</translation>
    </message>
    <message>
        <source>Map Record</source>
        <translation>地图录制</translation>
    </message>
    <message>
        <source>The save path Of the record file is not setted, Please set up the path first.</source>
        <translation>未设置录制文件的保存路径，请先设置路径。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapSearchWidget</name>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Rack</source>
        <translation>货架</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>坐标</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapTitleWidget</name>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Rack</source>
        <translation>货架</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Please Input Device Id</source>
        <translation>请输入设备编号</translation>
    </message>
    <message>
        <source>Please Input Pod Id</source>
        <translation>请输入货架编号</translation>
    </message>
    <message>
        <source>Please Input Key Point Id</source>
        <translation>请输入关键点编号</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>坐标</translation>
    </message>
    <message>
        <source>Device id belong to [</source>
        <translation>设备属于[</translation>
    </message>
    <message>
        <source>ake sure change map?</source>
        <translation>确定切换地图吗？</translation>
    </message>
    <message>
        <source>pod is not exsist.</source>
        <translation>货架不存在。</translation>
    </message>
    <message>
        <source>Pod belong to [</source>
        <translation>货架属于[</translation>
    </message>
    <message>
        <source>input is empty.</source>
        <translation>输入为空。</translation>
    </message>
    <message>
        <source>device is not exsist.</source>
        <translation>设备不存在。</translation>
    </message>
    <message>
        <source>pod is not bin or not exsist.</source>
        <translation>货架不在库位或不存在。</translation>
    </message>
    <message>
        <source>Query Condition is not exsist.</source>
        <translation>查询条件不存在。</translation>
    </message>
    <message>
        <source>Coordinateis not exsist.</source>
        <translation>坐标不存在。</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>current alarm belong to [</source>
        <translation>当前告警属于[</translation>
    </message>
    <message>
        <source>Stopping the video first when changing the map?</source>
        <translation>切换地图前先停止录像吗？</translation>
    </message>
    <message>
        <source>Map Loading...</source>
        <translation>地图加载中...</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>设备任务</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>plat task</source>
        <translation>平台任务</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMenuWidget</name>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>System Lock</source>
        <translation>系统锁定</translation>
    </message>
    <message>
        <source>Maintenance Management</source>
        <translation>维护管理</translation>
    </message>
    <message>
        <source>Record Playback</source>
        <translation>录制回放</translation>
    </message>
    <message>
        <source>User Manual of Qarvel Client.doc</source>
        <translation>User Manual of Qarvel Client.doc</translation>
    </message>
    <message>
        <source>Cannot find the user manual.</source>
        <translation>找不到用户手册。</translation>
    </message>
    <message>
        <source>Open failed!</source>
        <translation>打开失败！</translation>
    </message>
    <message>
        <source>Cannot find Tovrel.</source>
        <translation>找不到 Tovrel。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMonitorWidget</name>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>任务</translation>
    </message>
    <message>
        <source>Charging Pile</source>
        <translation>充电桩</translation>
    </message>
    <message>
        <source>Workbench</source>
        <translation>工作台</translation>
    </message>
    <message>
        <source>Key Point</source>
        <translation>关键点</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>List Switch</source>
        <translation>列表切换</translation>
    </message>
</context>
<context>
    <name>Qarvel::CNetworkAccessManager</name>
    <message>
        <source>The file was not saved: %1</source>
        <translation>文件未保存：%1</translation>
    </message>
    <message>
        <source>Server does not find file</source>
        <translation>服务器上找不到文件</translation>
    </message>
    <message>
        <source>Server does not support uploading</source>
        <translation>服务器不支持上传</translation>
    </message>
</context>
<context>
    <name>Qarvel::CParamSetup</name>
    <message>
        <source>Please select path</source>
        <translation>请选择路径</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Simplified Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>Traditional Chinese</source>
        <translation>繁体中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Login Setup</source>
        <translation>登录设置</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Plat ZOR2.0</source>
        <translation>ZOR2.0 平台</translation>
    </message>
    <message>
        <source>Screen Auto Lock</source>
        <translation>自动锁屏</translation>
    </message>
    <message>
        <source>Wait Time</source>
        <translation>等待时间</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Alarm Tip</source>
        <translation>告警提示</translation>
    </message>
    <message>
        <source>Tip Serious Alarm</source>
        <translation>提示严重告警</translation>
    </message>
    <message>
        <source>Tip All Alarm</source>
        <translation>提示全部告警</translation>
    </message>
    <message>
        <source>Alarm Sound</source>
        <translation>告警声音</translation>
    </message>
    <message>
        <source>Open Alarm Broadcast</source>
        <translation>开启告警播报</translation>
    </message>
    <message>
        <source>Open Alarm Tone</source>
        <translation>开启告警提示音</translation>
    </message>
    <message>
        <source>Vedio Save Path</source>
        <translation>录像保存路径</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Language Setup</source>
        <translation>语言设置</translation>
    </message>
    <message>
        <source>The vedio path can not be null</source>
        <translation>录像路径不能为空</translation>
    </message>
    <message>
        <source>The vedio path is error.</source>
        <translation>录像路径错误。</translation>
    </message>
    <message>
        <source>The vedio path can not larger than 256.</source>
        <translation>录像路径长度不能超过256。</translation>
    </message>
    <message>
        <source>The Drivers of vedio path is not Exist.</source>
        <translation>录像路径所在的磁盘不存在。</translation>
    </message>
    <message>
        <source>The login history was not saved</source>
        <translation>登录记录未保存</translation>
    </message>
    <message>
        <source>The settings were not saved</source>
        <translation>设置未保存</translation>
    </message>
    <message>
        <source>Changing the language setting, requires reboot?</source>
        <translation>更改语言设置需要重启，是否重启？</translation>
    </message>
    <message>
        <source>Reboot Now</source>
        <translation>立即重启</translation>
    </message>
</context>
<context>
    <name>Qarvel::CPlayVideoThread</name>
    <message>
        <source>Log in device(%1) error,error code(%2)</source>
        <translation>登录设备(%1)出错，错误码(%2)</translation>
    </message>
    <message>
        <source>Play vedio failed, error code(%1)</source>
        <translation>播放视频失败，错误码(%1)</translation>
    </message>
</context>
<context>
    <name>Qarvel::CRabbitMQ</name>
    <message>
        <source>No connection has been made yet</source>
        <translation>还未创建连接</translation>
    </message>
    <message>
        <source>Cannot get a message
</source>
        <translation>无法取得消息
</translation>
    </message>
    <message>
        <source>Cannot get a connection</source>
        <translation>无法获得连接</translation>
    </message>
    <message>
        <source>Cannot get a socket</source>
        <translation>无法获得套接字</translation>
    </message>
    <message>
        <source>Cannot connect to the target host</source>
        <translation>无法连接目标主机</translation>
    </message>
</context>
<context>
    <name>Qarvel::CSearchResultCard</name>
    <message>
        <source>Cancel Task</source>
        <translation>取消任务</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CSearchResultWidget</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Task Detail</source>
        <translation>任务详情</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>坐标</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>货架号</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Lower CargoPort No</source>
        <translation>放货口编号</translation>
    </message>
    <message>
        <source>Raise CargoPort No</source>
        <translation>取货口编号</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTabWidget</name>
    <message>
        <source>Monitor</source>
        <translation>监控</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>控制</translation>
    </message>
    <message>
        <source>Dashborad</source>
        <translation>仪表盘</translation>
    </message>
    <message>
        <source>Unfold</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Shrink</source>
        <translation>收起</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTaskInfoWidget</name>
    <message>
        <source>Task Type</source>
        <translation>任务类型</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>运行状态</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>货架号</translation>
    </message>
    <message>
        <source>Rack Weight</source>
        <translation>货架重量</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目标位置</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任务号</translation>
    </message>
    <message>
        <source>ReSend</source>
        <translation>重发</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任务</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTaskListWidget</name>
    <message>
        <source>Task List</source>
        <translation>任务列表</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Executing</source>
        <translation>执行中</translation>
    </message>
    <message>
        <source>Wait Execute</source>
        <translation>待执行</translation>
    </message>
    <message>
        <source>Wait Issue</source>
        <translation>等待下发</translation>
    </message>
    <message>
        <source>Wait Resend</source>
        <translation>待重发</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Box No</source>
        <translation>料箱号</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>货架号</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>Task Type</source>
        <translation>任务类型</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>任务状态</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任务号</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>ReSend</source>
        <translation>重发</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTaskResendWidget</name>
    <message>
        <source>ReSend Task</source>
        <translation>重发任务</translation>
    </message>
    <message>
        <source>ReSend</source>
        <translation>重发</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>货架号</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目标位置</translation>
    </message>
    <message>
        <source>Task Type</source>
        <translation>任务类型</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>任务状态</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>du</source>
        <translation>度</translation>
    </message>
    <message>
        <source>start point is invalid!</source>
        <translation>起点无效！</translation>
    </message>
    <message>
        <source>make sure reexecuting task?</source>
        <translation>确定重新执行任务吗？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTaskUnfoldWidget</name>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>中</translation>
    </message>
    <message>
        <source>low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>SetUp to</source>
        <translation>设置为</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目标位置</translation>
    </message>
    <message>
        <source>Rack Weight</source>
        <translation>货架重量</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任务号</translation>
    </message>
    <message>
        <source>Waybill No</source>
        <translation>运单号</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任务</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>设备详情</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>优先级</translation>
    </message>
    <message>
        <source>ReSend</source>
        <translation>重发</translation>
    </message>
    <message>
        <source>End Task</source>
        <translation>结束任务</translation>
    </message>
    <message>
        <source>Immediately Issued</source>
        <translation>立即下发</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CUpdateWindow</name>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Update File</source>
        <translation>更新文件</translation>
    </message>
    <message>
        <source>Updating,please wait....</source>
        <translation>正在更新，请稍候....</translation>
    </message>
    <message>
        <source>the former update is not finished: %1</source>
        <translation>上次更新尚未完成：%1</translation>
    </message>
    <message>
        <source>download failed, please check Network</source>
        <translation>下载失败，请检查网络</translation>
    </message>
    <message>
        <source>update hand-over failed, please check the disk</source>
        <translation>更新移交失败，请检查磁盘</translation>
    </message>
    <message>
        <source>updater start failed, please check the installation</source>
        <translation>更新程序启动失败，请检查安装</translation>
    </message>
</context>
<context>
    <name>Qarvel::CVideoRecordWidget</name>
    <message>
        <source>Stop Record</source>
        <translation>停止录像</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>天</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Stop Record Video success.</source>
        <translation>停止录像成功。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CWindowTitle</name>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Restore Down</source>
        <translation>向下还原</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
</context>
<context>
    <name>Qarvel::CWorkbenchDetailsWidget</name>
    <message>
        <source>Workbench Details</source>
        <translation>工作台详情</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>设备任务</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>运行状态</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目标位置</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任务号</translation>
    </message>
    <message>
        <source>Waybill No</source>
        <translation>运单号</translation>
    </message>
    <message>
        <source>Box No</source>
        <translation>料箱号</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>货架号</translation>
    </message>
    <message>
        <source>Task Type</source>
        <translation>任务类型</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>任务状态</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>坐标</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CWorkbenchListWidget</name>
    <message>
        <source>Workbench List</source>
        <translation>工作台列表</translation>
    </message>
    <message>
        <source>Key Point</source>
        <translation>关键点</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任务号</translation>
    </message>
    <message>
        <source>Box No</source>
        <translation>料箱号</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>货架号</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>Task Type</source>
        <translation>任务类型</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>任务状态</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
</TS>
