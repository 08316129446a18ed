<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CParamSetUpWidget</name>
    <message>
        <source>Param SetUp</source>
        <translation>参数设置</translation>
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
</context>
<context>
    <name>CWaitSplashWidget</name>
    <message>
        <source>WaitSplashWidget</source>
        <translation>请稍候</translation>
    </message>
</context>
<context>
    <name>Tovrel::CApplication</name>
    <message>
        <source>Tovrel Player</source>
        <translation>Tovrel 回放程序</translation>
    </message>
    <message>
        <source>Display resolution less than %1,are you sure to start the program?</source>
        <translation>显示分辨率低于%1，确定要启动程序吗？</translation>
    </message>
</context>
<context>
    <name>Tovrel::CDbModule</name>
    <message>
        <source>Reading the recording took too long; it may be damaged.</source>
        <translation>读取录制文件耗时过长，文件可能已损坏。</translation>
    </message>
    <message>
        <source>Another program is writing the recording. Open it once the writing has ended.</source>
        <translation>另一个程序正在写入该录制文件。请在写入结束后再打开。</translation>
    </message>
    <message>
        <source>Reading interval fail.</source>
        <translation>读取时间间隔失败。</translation>
    </message>
    <message>
        <source>Reading seq fail.</source>
        <translation>读取序号失败。</translation>
    </message>
    <message>
        <source>No Map data or Reading Map data Error.</source>
        <translation>没有地图数据或读取地图数据出错。</translation>
    </message>
    <message>
        <source>No robot status data or Reading robot status data Error.</source>
        <translation>没有机器人状态数据或读取机器人状态数据出错。</translation>
    </message>
    <message>
        <source>Not enough room in the temporary folder %1: the recording needs a copy of %2 MB.</source>
        <translation>临时文件夹%1空间不足：录制文件需要一个%2 MB的副本。</translation>
    </message>
    <message>
        <source>A copy of the recording cannot be made in the temporary folder %1: %2.</source>
        <translation>无法在临时文件夹%1中创建录制文件的副本：%2。</translation>
    </message>
    <message>
        <source>The copy of the recording in the temporary folder %1 cannot be read.</source>
        <translation>临时文件夹%1中的录制文件副本无法读取。</translation>
    </message>
    <message>
        <source>The recording is not opened: %1.</source>
        <translation>录制文件未打开：%1。</translation>
    </message>
    <message>
        <source>The table %1 is left out: it would take more memory than a recording may (%2 MB).</source>
        <translation>已略过表%1：所需内存超过一个录制文件的上限（%2 MB）。</translation>
    </message>
    <message>
        <source>The table %1 is left out: it holds more than %2 rows.</source>
        <translation>已略过表%1：超过%2行。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: reading its content would take more memory than a recording may (%1 MB).</source>
        <translation>无法绘制录制文件的地图：读取其内容所需内存超过一个录制文件的上限（%1 MB）。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: reading its content of %1 MB would take more memory than a recording may (%2 MB).</source>
        <translation>无法绘制录制文件的地图：读取其%1 MB的内容所需内存超过一个录制文件的上限（%2 MB）。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: its map record would take more memory than a recording may (%1 MB).</source>
        <translation>无法绘制录制文件的地图：其地图记录所需内存超过一个录制文件的上限（%1 MB）。</translation>
    </message>
    <message>
        <source>Only the first %1 bytes of the map&apos;s %2 are kept.</source>
        <translation>地图的%2只保留了前%1个字节。</translation>
    </message>
    <message>
        <source>Left out of the map record, each longer than %1 MB where it cannot be cut: %2.</source>
        <translation>地图记录中以下各项已略过，每项均超过%1 MB且无法截断：%2。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: it has no rows or columns.</source>
        <translation>无法绘制录制文件的地图：地图没有行或列。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: its left-bottom cell (%1, %2) lies outside -500..500.</source>
        <translation>无法绘制录制文件的地图：左下角单元格(%1, %2)超出-500..500。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: its %1 x %2 cells are more than %3.</source>
        <translation>无法绘制录制文件的地图：%1 x %2个单元格超过%3个。</translation>
    </message>
    <message>
        <source>The list %1 is left out: it would take more memory than a recording may (%2 MB).</source>
        <translation>已略过列表%1：所需内存超过一个录制文件的上限（%2 MB）。</translation>
    </message>
    <message>
        <source>The list %1 is left out: it holds more than %2 entries, more than its map has cells.</source>
        <translation>已略过列表%1：超过%2项，多于其地图的单元格数。</translation>
    </message>
    <message>
        <source>The list %1 keeps only the first %2 bytes of each of its texts.</source>
        <translation>列表%1的每个文本只保留了前%2个字节。</translation>
    </message>
    <message>
        <source>The list %1 is left out: it is longer than %2 MB.</source>
        <translation>已略过列表%1：其长度超过%2 MB。</translation>
    </message>
    <message>
        <source>Opening the recording was cancelled.</source>
        <translation>已取消打开录制文件。</translation>
    </message>
    <message>
        <source>Open failed!</source>
        <translation>打开失败！</translation>
    </message>
    <message>
        <source>The map cannot be drawn: it would take more memory than a recording may (%1 MB).</source>
        <translation type="vanished">无法绘制地图：所需内存超过一个录制文件的上限（%1 MB）。</translation>
    </message>
</context>
<context>
    <name>Tovrel::CElementControl</name>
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
        <source>tray running</source>
        <translation>托盘运行中</translation>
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
        <source>Obstacle</source>
        <translation>避障</translation>
    </message>
    <message>
        <source>obstacle end</source>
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
        <source>self checking</source>
        <translation>自检中</translation>
    </message>
    <message>
        <source>self check failed</source>
        <translation>自检失败</translation>
    </message>
    <message>
        <source>power status start</source>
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
        <source>req passport</source>
        <translation>申请通行证</translation>
    </message>
    <message>
        <source>lock area</source>
        <translation>锁定区域</translation>
    </message>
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
</context>
<context>
    <name>Tovrel::CLoadWaitDialog</name>
    <message>
        <source>Cancelling...</source>
        <translation>正在取消...</translation>
    </message>
</context>
<context>
    <name>Tovrel::CMainWindow</name>
    <message>
        <source>Show Play Time:</source>
        <translation>显示播放时间：</translation>
    </message>
    <message>
        <source>Live Data</source>
        <translation>实时数据</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Normal Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Pause Play</source>
        <translation>暂停播放</translation>
    </message>
    <message>
        <source>Last Play</source>
        <translation>上一个</translation>
    </message>
    <message>
        <source>Next Play</source>
        <translation>下一个</translation>
    </message>
    <message>
        <source>Exit Play</source>
        <translation>退出播放</translation>
    </message>
    <message>
        <source>Broadcast Play</source>
        <translation>正向播放</translation>
    </message>
    <message>
        <source>Back Play</source>
        <translation>倒放</translation>
    </message>
    <message>
        <source>Param SetUp</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>设备详情</translation>
    </message>
    <message>
        <source>File Detail</source>
        <translation>文件详情</translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation>设备状态</translation>
    </message>
    <message>
        <source>Energy Status</source>
        <translation>电量状态</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>设备IP</translation>
    </message>
    <message>
        <source>PlayFileList</source>
        <translation>播放文件列表</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>添加文件</translation>
    </message>
    <message>
        <source>Del File</source>
        <translation>删除文件</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Are you sure close the client?</source>
        <translation>确定关闭客户端吗？</translation>
    </message>
    <message>
        <source>Please open the play file first.</source>
        <translation>请先打开回放文件。</translation>
    </message>
    <message>
        <source>Create Play Robot Date Thread timer fail.</source>
        <translation>创建回放机器人数据线程定时器失败。</translation>
    </message>
    <message>
        <source>Do not open the play file or no start play.</source>
        <translation>未打开回放文件或未开始播放。</translation>
    </message>
    <message>
        <source>The play files are being opened...</source>
        <translation>正在打开回放文件...</translation>
    </message>
    <message>
        <source>Not every shelf, space, hole and point of the map is shown: marking them would take more memory than a recording may.</source>
        <translation>地图上的货架、储位、格口和点位未全部显示：标记它们所需内存超过一个录制文件的上限。</translation>
    </message>
    <message>
        <source>Text Files(*.rcd)</source>
        <translation>录制文件(*.rcd)</translation>
    </message>
    <message>
        <source>There is no file.</source>
        <translation>没有文件。</translation>
    </message>
    <message>
        <source>There is no last file.</source>
        <translation>没有上一个文件。</translation>
    </message>
    <message>
        <source>There is no next file.</source>
        <translation>没有下一个文件。</translation>
    </message>
    <message>
        <source>Can&apos;t find the car.</source>
        <translation>找不到该车。</translation>
    </message>
    <message>
        <source>the client is being exitted,Please waitting...</source>
        <translation>客户端正在退出，请稍候...</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备号</translation>
    </message>
    <message>
        <source>CoordinateX</source>
        <translation>X坐标</translation>
    </message>
    <message>
        <source>CoordinateY</source>
        <translation>Y坐标</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>运行状态</translation>
    </message>
    <message>
        <source>Extra Status</source>
        <translation>附加状态</translation>
    </message>
    <message>
        <source>TargetTaskType</source>
        <translation>目标任务类型</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>OrderNumber</source>
        <translation>订单号</translation>
    </message>
    <message>
        <source>Rack Direction</source>
        <translation>货架方向</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>电量</translation>
    </message>
    <message>
        <source>TargetX</source>
        <translation>目标X</translation>
    </message>
    <message>
        <source>TargetY</source>
        <translation>目标Y</translation>
    </message>
    <message>
        <source>Battery Temperature</source>
        <translation>电池温度</translation>
    </message>
    <message>
        <source>TaskId</source>
        <translation>任务ID</translation>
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
        <source>RobotStatus</source>
        <translation>机器人状态</translation>
    </message>
    <message>
        <source>Played File Names</source>
        <translation>已播放文件名</translation>
    </message>
    <message>
        <source>Played File Path</source>
        <translation>已播放文件路径</translation>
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
        <source>NO Battet UP</source>
        <translation>无电池上报</translation>
    </message>
</context>
<context>
    <name>Tovrel::CWindowTitle</name>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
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
</context>
</TS>
